/*
 * Plays rewarded videos without a real ad service. A request hands out a fresh ad id, and a show
 * uses that id up, opens the player page and passes the callbacks to its view. The view then
 * counts time in Update, gives the reward when the clip has run out and reports the closing status
 * when the button is clicked. Failures to show are reported through showFailed on a later frame.
 */
#include "economy/ads/LocalRewardedVideoPlayer.h"

#include "base/Format.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <cmath>

namespace economy {

namespace {

constexpr const char* PlayerPage = "RewardedVideoPlayer";
constexpr const char* RemainingFormat = "پاداش تا {0} ثانیه دیگر";
constexpr const char* RewardReady = "پاداش شما آماده است";
constexpr const char* SkipLabel = "رد کردن";
constexpr const char* CloseLabel = "بستن";

// SDK answers come on a later frame, as a real SDK's do.
engine::Task<void> Later(std::function<void()> work) {
    // The work is a by-value parameter, so the coroutine keeps its own copy across the wait.
    co_await engine::NextFrame();
    work();
}

} // namespace

void LocalRewardedVideoPlayer::RequestRewardedAd(const std::string& zoneId,
                                                 std::function<void(const std::string&)> onSuccess,
                                                 std::function<void(const std::string&)>) {
    // Ids count up and are not reused by this player: the first is local-1, the next local-2, even
    // for the same zone.
    const std::string adId = "local-" + std::to_string(nextAd_++);
    ads_[adId] = zoneId;
    Later([onSuccess, adId] { onSuccess(adId); }).Forget();
}

void LocalRewardedVideoPlayer::ShowRewardedAd(const std::string& adId, ShowCallbacks callbacks) {
    if (!ads_.count(adId)) {
        Later([callbacks, adId] { callbacks.showFailed("no ad loaded under '" + adId + "'"); }).Forget();
        return;
    }
    // The id is spent before the page opens, so an ad whose page fails to open cannot be shown
    // again either; the zone needs a new request.
    ads_.erase(adId);
    engine::GameObject* page = engine::ContentCatalogue::Shared().Instantiate(PlayerPage);
    RewardedVideoView* view = page ? page->GetComponent<RewardedVideoView>() : nullptr;
    if (!view) {
        // A page that lacks the view could never be closed by the player, so it is removed before
        // the failure is reported.
        if (page) {
            engine::Object::Destroy(page);
        }
        Later([callbacks] { callbacks.showFailed("the video player could not open"); }).Forget();
        return;
    }
    view->Play(std::move(callbacks));
}

void RewardedVideoView::Play(IRewardedAdSdk::ShowCallbacks callbacks) {
    callbacks_ = std::move(callbacks);
    elapsed_ = 0;
    playing_ = true;
    rewarded_ = false;
    GetGameObject()->SetActive(true);
    ShowTime();
    if (callbacks_.impression) {
        callbacks_.impression();
    }
}

void RewardedVideoView::Update() {
    // Once the clip has finished the clock stands still, while the page stays open until the close
    // button is clicked.
    if (!playing_ || Finished()) {
        return;
    }
    elapsed_ += engine::Time::DeltaTime();
    // With a 5 second clip, a step from 4.99 to 5.01 makes Finished true here and gives the
    // reward, before any click can report Completed.
    if (Finished() && !rewarded_) {
        rewarded_ = true;
        if (callbacks_.rewarded) {
            callbacks_.rewarded();
        }
    }
    ShowTime();
}

void RewardedVideoView::ShowTime() {
    // Rounded up for display: at 2.3 of 5 seconds, 2.7 are left, the text says 3 and the bar
    // stands at 0.46. A clip length of zero shows a full bar instead of dividing by it.
    const float left = std::max(0.0f, clipSeconds - elapsed_);
    if (countdownText) {
        countdownText->SetText(Finished() ? std::string(RewardReady)
                                          : base::Format(RemainingFormat, static_cast<int>(std::ceil(left))));
    }
    if (progressFill) {
        progressFill->fillAmount = clipSeconds > 0 ? std::min(1.0f, elapsed_ / clipSeconds) : 1.0f;
    }
    if (closeLabel) {
        closeLabel->SetText(Finished() ? CloseLabel : SkipLabel);
    }
}

void RewardedVideoView::OnCloseClicked() {
    if (!playing_) {
        return;
    }
    // Cleared first, so a second click on the same page does nothing.
    playing_ = false;
    const AdCompletionStatus status = Finished() ? AdCompletionStatus::Completed : AdCompletionStatus::Skipped;
    // Copied out because the view, and callbacks_ with it, may not outlast the destruction of its
    // page.
    auto closed = callbacks_.closed;
    engine::Object::Destroy(GetGameObject());
    if (closed) {
        closed(status);
    }
}

void RegisterRewardedVideoPlayer() {
    // The static local makes the registration run once, however often the function is called.
    static const bool once = [] {
        engine::ComponentRegistry::Shared()
            .Register<RewardedVideoView>("RewardedVideoView")
            .Field("countdownText", &RewardedVideoView::countdownText)
            .Field("progressFill", &RewardedVideoView::progressFill)
            .Field("closeButton", &RewardedVideoView::closeButton)
            .Field("closeLabel", &RewardedVideoView::closeLabel)
            .Field("clipSeconds", &RewardedVideoView::clipSeconds)
            .Method("OnCloseClicked", &RewardedVideoView::OnCloseClicked);
        return true;
    }();
    (void)once;
}

} // namespace economy
