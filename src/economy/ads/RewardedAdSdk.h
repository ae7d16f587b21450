#pragma once

#include "economy/ads/AdCompletionStatus.h"

#include <functional>
#include <memory>
#include <string>

namespace economy {

// What the ad adapter needs of a rewarded-video SDK. Every callback comes on the main thread, later than the call
// that asked for it.
class IRewardedAdSdk {
public:
    struct ShowCallbacks {
        std::function<void()> impression;
        std::function<void()> click;
        std::function<void(AdCompletionStatus)> closed;
        std::function<void(const std::string&)> showFailed;
        std::function<void()> rewarded;
    };
    virtual ~IRewardedAdSdk() = default;
    virtual void SetUserConsent(bool given) = 0;
    virtual void RequestRewardedAd(const std::string& zoneId, std::function<void(const std::string& adId)> onSuccess,
                                   std::function<void(const std::string& error)> onFailure) = 0;
    virtual void ShowRewardedAd(const std::string& adId, ShowCallbacks callbacks) = 0;
};

// The SDK the adapter uses: the local rewarded-video player unless another one was installed.
class RewardedAdSdk {
public:
    static IRewardedAdSdk& Current();
    static void Install(std::shared_ptr<IRewardedAdSdk> sdk);
    static void Reset();

private:
    static inline std::shared_ptr<IRewardedAdSdk> _sdk;
};

} // namespace economy
