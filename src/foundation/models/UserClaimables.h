#pragma once
#include "json/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tavrin::Network::Api {

// An item waiting in the rewards inbox; `key` is the identity when lists are merged.
struct UserClaimables {
    std::string id;
    std::string userId;
    std::string itemCategoryKey;
    std::string itemKey;
    std::string key;
    std::optional<std::int32_t> amount;
    std::string createdAt;
    std::string updatedAt;
    POOL_JSON_FIELDS(id, userId, itemCategoryKey, itemKey, key, amount, createdAt, updatedAt)
};

} // namespace Tavrin::Network::Api
