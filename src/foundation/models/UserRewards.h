#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>

namespace Tavrin::Network::Api {

// Free-coin and video-ad reward counters; the dates are compared with the intervals of UserStatus.
struct UserRewards {
    std::string id;
    std::string userId;
    std::string lastFreeCoinsDate;
    std::int32_t freeCoinsClaimed = 0;
    std::int32_t freeCoinsCount = 0;
    // One date per video-ad credit slot.
    std::string lastVideoAdsDate;
    std::string lastVideoAdsSecondDate;
    std::string lastVideoAdsThirdDate;
    std::int32_t videoAdsClaimed = 0;
    std::int32_t videoAdsCount = 0;
    POOL_JSON_FIELDS(id, userId, lastFreeCoinsDate, freeCoinsClaimed, freeCoinsCount, lastVideoAdsDate,
                     lastVideoAdsSecondDate, lastVideoAdsThirdDate, videoAdsClaimed, videoAdsCount)
};

} // namespace Tavrin::Network::Api
