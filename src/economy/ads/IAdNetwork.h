/*
 * The contract between the dispatcher and an ad network: AdNetworksController calls the show
 * methods and RequestRewardedVideo, but has no call that leads to the banner or interstitial
 * requests.
 */
#pragma once

#include <string>

namespace economy {

// One ad network adapter.
class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;
    virtual void Initialize() = 0;
    virtual void ShowBanner(const std::string& id) = 0;
    virtual void RequestBanner(const std::string& id) = 0;
    virtual void ShowInterstetial(const std::string& id) = 0;
    virtual void RequestInterstetial(const std::string& id) = 0;
    virtual void ShowRewardedVideo(const std::string& zoneId) = 0;
    virtual void RequestRewardedVideo(const std::string& zoneId) = 0;
};

} // namespace economy
