/*
 * Holds the amounts a task pays, each starting at 0 when unset.
 */
#pragma once
#include "json/Json.h"

#include <cstdint>

namespace Tavrin::Network::Api {

struct TaskReward {
    std::int32_t xp = 0;
    std::int32_t coins = 0;
    std::int32_t cash = 0;
    POOL_JSON_FIELDS(xp, coins, cash)
};

} // namespace Tavrin::Network::Api
