/*
 * Declares a static dispatcher between code that wants an ad and the adapters that can show one.
 * The table records who is registered and the events carry the calls, so both must change
 * together, which the subscribe, unsubscribe and reset methods see to.
 */
#pragma once

#include "engine/core/Event.h"

#include <map>
#include <string>
#include <typeindex>

namespace economy {

class IAdNetwork;

// Fans show and request calls out to every registered adapter, one adapter per type.
class AdNetworksController {
public:
    static void SubscribeAdNetwork(IAdNetwork* adapter);
    static void UnSubscribeAdNetwork(IAdNetwork* adapter);
    static void ShowBanner(const std::string& id);
    static void ShowInterstetial(const std::string& id);
    static void ShowRewardedVideo(const std::string& zoneId);
    static void RequestRewardedVideo(const std::string& zoneId);
    static bool IsSubscribed(IAdNetwork* adapter);
    static size_t RewardedVideoHandlerCount() { return RewardedVideoSources.Count(); }

    static void Reset();

private:
    // Holds what is needed to undo one subscription: the handler id from each of the four events.
    struct Registration {
        // Not owned; it also tells the registered adapter from another of the same type.
        IAdNetwork* adapter = nullptr;
        engine::HandlerId banner = 0, interstitial = 0, rewarded = 0, request = 0;
    };
    static inline std::map<std::type_index, Registration> _AdNetworkServices;
    static inline engine::Event<const std::string&> BannerSources;
    static inline engine::Event<const std::string&> InterstetialSources;
    static inline engine::Event<const std::string&> RewardedVideoSources;
    static inline engine::Event<const std::string&> RequestRewardedVideoSources;
};

} // namespace economy
