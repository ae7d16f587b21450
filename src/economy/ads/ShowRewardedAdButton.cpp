/*
 * Ties a button to the ad events. While enabled it listens for closed, failed and successful
 * requests, and asks the dispatcher to load its zone; a click dims it and a result restores it.
 * The component registration for the ad classes is here as well.
 */
#include "economy/ads/ShowRewardedAdButton.h"

#include "economy/ads/AdNetworksController.h"
#include "economy/ads/AdNetwrokListener.h"
#include "economy/ads/LocalRewardedVideoPlayer.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Canvas.h"

namespace economy {

engine::CanvasGroup* ShowRewardedAdButton::CGroup() {
    // Looked up on first use and then kept; the result is null when the object has no CanvasGroup,
    // so callers test it.
    if (!cGroup) {
        cGroup = engine::Ref<engine::CanvasGroup>(GetGameObject()->GetComponent<engine::CanvasGroup>());
    }
    return cGroup.Get();
}

void ShowRewardedAdButton::OnEnable() {
    MyButtonWithLoading::OnEnable();
    closed_ = AdNetwrokListener::OnClosed.Subscribe([this](const std::string& zone, AdCompletionStatus) {
        engine::Log::Info("[RewardAd] ShowRewardedAdButton — closed. zoneID=" + zone);
        OnResult();
    });
    failed_ = AdNetwrokListener::OnRequestFailed.Subscribe([this](const std::string& zone, const std::string&) {
        engine::Log::Info("[RewardAd] ShowRewardedAdButton — request failed. zoneID=" + zone);
        OnResult();
    });
    loaded_ = AdNetwrokListener::OnRequestSucces.Subscribe([this](const std::string& zone) {
        engine::Log::Info("[RewardAd] ShowRewardedAdButton — request succeeded. zoneID=" + zone);
        OnResult();
    });
    // Asked for only after the handlers are in place, so that no answer can be missed. A zone that
    // is already loaded is skipped by the adapter and brings no success event.
    AdNetworksController::RequestRewardedVideo(zoneID);
}

void ShowRewardedAdButton::OnDisable() {
    // The handlers capture this, so they have to leave the static events before the button goes
    // away.
    AdNetwrokListener::OnClosed.Unsubscribe(closed_);
    AdNetwrokListener::OnRequestFailed.Unsubscribe(failed_);
    AdNetwrokListener::OnRequestSucces.Unsubscribe(loaded_);
    closed_ = failed_ = loaded_ = 0;
    MyButtonWithLoading::OnDisable();
}

void ShowRewardedAdButton::OnButtonClicked() {
    // The dimming borrows the alpha of the button's disabled colour, and OnResult puts back that
    // of the normal colour.
    if (engine::CanvasGroup* g = CGroup(); g && Button()) {
        g->alpha = Button()->colors.disabledColor.a;
    }
    engine::Log::Info("[RewardAd] ShowRewardedAdButton.OnButtonClicked — requesting rewarded video. zoneID=" + zoneID);
}

void ShowRewardedAdButton::OnResult() {
    MyButtonWithLoading::OnResult();
    if (engine::CanvasGroup* g = CGroup(); g && Button()) {
        g->alpha = Button()->colors.normalColor.a;
    }
}

void RegisterAdComponents() {
    static const bool once = [] {
        // The player page's view is registered along with the adapter and the button, so one call
        // covers all three components.
        RegisterRewardedVideoPlayer();
        auto& r = engine::ComponentRegistry::Shared();
        r.Register<TapsellAdNetwork>("TapsellAdNetwork").Field("_preloadDelayMs", &TapsellAdNetwork::_preloadDelayMs);
        r.Register<ShowRewardedAdButton>("ShowRewardedAdButton").Field("zoneID", &ShowRewardedAdButton::zoneID);
        return true;
    }();
    (void)once;
}

} // namespace economy
