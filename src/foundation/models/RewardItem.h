#pragma once
#include "json/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tavrin::Network::Api {

// An item or currency given as a reward; an unset amount is not 0.
struct RewardItem {
    std::string key;
    std::optional<std::int32_t> amount;
    POOL_JSON_FIELDS(key, amount)
};

} // namespace Tavrin::Network::Api
