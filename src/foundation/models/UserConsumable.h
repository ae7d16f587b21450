#pragma once
#include "json/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tavrin::Network::Api {

// An owned consumable pack; `key` is the identity when lists are merged, an unset amount counts as 0.
struct UserConsumable {
    std::string id;
    std::string userId;
    std::string itemCategoryKey;
    std::string itemKey;
    std::string key;
    std::optional<std::int32_t> amount;
    POOL_JSON_FIELDS(id, userId, itemCategoryKey, itemKey, key, amount)
};

} // namespace Tavrin::Network::Api
