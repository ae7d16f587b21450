#pragma once

#include "economy/ads/AdNetworkBase.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <array>
#include <map>
#include <set>
#include <string>

namespace economy {

// The rewarded-video adapter: preloads its zones one after another, keeps which zones hold a loaded ad, shows a
// zone's ad and turns the SDK's answers into AdNetwrokListener events. One live instance per process.
class TapsellAdNetwork : public engine::Cloneable<TapsellAdNetwork, AdNetworkBase> {
public:
    static constexpr std::array<const char*, 3> DefaultRewardedZones = {"rewarded-zone-1", "rewarded-zone-2",
                                                                         "rewarded-zone-3"};
    // How long a show waits for its zone's load before it reports the failure.
    static constexpr int ShowLoadWaitMs = 10000;

    static inline TapsellAdNetwork* tapsellAdNetwork = nullptr;
    static inline std::map<std::string, std::string> _loadedRewardAds; // zone -> ad id
    static inline std::set<std::string> _loadingRewardZones;

    std::array<std::string, 3> _rewardedVideoZoneIDs = {DefaultRewardedZones[0], DefaultRewardedZones[1],
                                                        DefaultRewardedZones[2]};
    int _preloadDelayMs = 2000;

    void Initialize() override;
    void ShowBanner(const std::string&) override {}
    void RequestBanner(const std::string&) override {}
    void ShowInterstetial(const std::string&) override {}
    void RequestInterstetial(const std::string&) override {}
    void ShowRewardedVideo(const std::string& zoneId) override;
    void RequestRewardedVideo(const std::string& zoneId) override;

    engine::Task<void> PreloadAllRewardedVideos();
    // True once the zone holds an ad, false when its load failed or was cancelled.
    engine::Task<bool> RequestRewardedVideoAsync(std::string zoneId, engine::CancellationToken token);

    static bool IsLoaded(const std::string& zoneId) { return _loadedRewardAds.count(zoneId) > 0; }
    static bool IsLoading(const std::string& zoneId) { return _loadingRewardZones.count(zoneId) > 0; }
    static void Reset();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Task<void> ShowWhenLoaded(std::string zoneId);
    static void Show(const std::string& zoneId, const std::string& adId);
    static void Forget(const std::string& zoneId);
    static void Reload(const std::string& zoneId);

    engine::CancellationTokenSource _preloadCts;
    bool duplicate_ = false;
    static inline int _generation = 0; // SDK answers of an adapter that is gone are dropped
};

} // namespace economy
