#pragma once
#include "foundation/models/RewardItem.h"
#include "json/Json.h"

#include <cstdint>
#include <string>

namespace Tavrin::Network::Api {

// One level: its XP range bounds the XP bar.
struct LevelItem {
    std::string key;
    std::int32_t level = 0;
    std::int32_t minXP = 0;
    std::int32_t maxXP = 0;
    pool::json::RowList<RewardItem> rewards;
    POOL_JSON_FIELDS(key, level, minXP, maxXP, rewards)
};

} // namespace Tavrin::Network::Api
