/*
 * Holds the one SDK object that the adapter talks to, and builds the local player on first use.
 */
#include "economy/ads/RewardedAdSdk.h"

#include "base/StaticResets.h"
#include "economy/ads/LocalRewardedVideoPlayer.h"

namespace economy {

IRewardedAdSdk& RewardedAdSdk::Current() {
    if (!_sdk) {
        _sdk = std::make_shared<LocalRewardedVideoPlayer>();
    }
    return *_sdk;
}

void RewardedAdSdk::Install(std::shared_ptr<IRewardedAdSdk> sdk) { _sdk = std::move(sdk); }

// The next Current call builds a new local player, which knows none of the ad ids handed out
// before.
void RewardedAdSdk::Reset() { _sdk.reset(); }

} // namespace economy

const bool resetAdSdkAfterEachTest = base::StaticResets::Add("RewardedAdSdk", &economy::RewardedAdSdk::Reset);
