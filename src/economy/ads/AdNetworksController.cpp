/*
 * Keeps the dispatcher's table of adapters in step with its four events. Subscribing stores an
 * adapter under its runtime type and hooks one handler into each event; a show or request call
 * then raises the matching event, and the handlers pass the id on to the adapters. Unsubscribing
 * uses the stored handler ids to undo exactly that. All of this state is static, so it outlives
 * scenes and has to be cleared through Reset.
 */
#include "economy/ads/AdNetworksController.h"

#include "base/StaticResets.h"
#include "economy/ads/IAdNetwork.h"
#include "engine/core/Log.h"

#include <typeinfo>

namespace economy {

void AdNetworksController::SubscribeAdNetwork(IAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    // The key is the runtime type of the object, so a second adapter of the same class is logged
    // and ignored while the first stays in charge.
    const std::type_index type(typeid(*adapter));
    if (_AdNetworkServices.count(type)) {
        engine::Log::Info(std::string(type.name()) + " already subscribed !");
        return;
    }
    Registration r;
    r.adapter = adapter;
    // The handlers hold the bare pointer, so the adapter must be unsubscribed before it is freed.
    r.banner = BannerSources.Subscribe([adapter](const std::string& id) { adapter->ShowBanner(id); });
    r.interstitial = InterstetialSources.Subscribe([adapter](const std::string& id) { adapter->ShowInterstetial(id); });
    r.rewarded = RewardedVideoSources.Subscribe([adapter](const std::string& id) { adapter->ShowRewardedVideo(id); });
    r.request =
        RequestRewardedVideoSources.Subscribe([adapter](const std::string& id) { adapter->RequestRewardedVideo(id); });
    _AdNetworkServices[type] = r;
    engine::Log::Info("[RewardAd] RewardedVideoSources handlers: " + std::to_string(RewardedVideoSources.Count()));
}

void AdNetworksController::UnSubscribeAdNetwork(IAdNetwork* adapter) {
    if (!adapter) {
        return;
    }
    // typeid must still see the full type, so this has to run before the adapter's destructor
    // starts; inside a base destructor the lookup would use the base type and miss the entry.
    auto it = _AdNetworkServices.find(std::type_index(typeid(*adapter)));
    // Only the registered adapter itself may remove its type's entry.
    if (it == _AdNetworkServices.end() || it->second.adapter != adapter) {
        return;
    }
    BannerSources.Unsubscribe(it->second.banner);
    InterstetialSources.Unsubscribe(it->second.interstitial);
    RewardedVideoSources.Unsubscribe(it->second.rewarded);
    RequestRewardedVideoSources.Unsubscribe(it->second.request);
    _AdNetworkServices.erase(it);
}

bool AdNetworksController::IsSubscribed(IAdNetwork* adapter) {
    // Compares pointers only, so a second adapter that was turned away for its type reports false.
    for (const auto& [type, r] : _AdNetworkServices) {
        if (r.adapter == adapter) {
            return true;
        }
    }
    return false;
}

void AdNetworksController::ShowBanner(const std::string& id) { BannerSources.Raise(id); }

void AdNetworksController::ShowInterstetial(const std::string& id) { InterstetialSources.Raise(id); }

void AdNetworksController::ShowRewardedVideo(const std::string& zoneId) {
    if (!RewardedVideoSources.HasHandlers()) {
        engine::Log::Warning("[RewardAd] No ad network is subscribed to RewardedVideoSources! Did you forget to call "
                             "SubscribeAdNetwork after initialization?");
        return;
    }
    RewardedVideoSources.SafeRaise(zoneId);
}

void AdNetworksController::RequestRewardedVideo(const std::string& zoneId) {
    if (!RequestRewardedVideoSources.HasHandlers()) {
        engine::Log::Warning("[RewardAd] No ad network is subscribed to RequestRewardedVideoSources! Did you forget to "
                             "call SubscribeAdNetwork after initialization?");
        return;
    }
    RequestRewardedVideoSources.SafeRaise(zoneId);
}

void AdNetworksController::Reset() {
    // Table and events go together: an entry left behind would make the next adapter of that type
    // count as already subscribed, with no handlers to serve it.
    _AdNetworkServices.clear();
    BannerSources.Clear();
    InterstetialSources.Clear();
    RewardedVideoSources.Clear();
    RequestRewardedVideoSources.Clear();
}

} // namespace economy

const bool resetAdNetworksAfterEachTest =
    base::StaticResets::Add("AdNetworksController", &economy::AdNetworksController::Reset);
