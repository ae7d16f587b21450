#pragma once
#include "json/Json.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Tavrin::Network::Api {

// An owned cue, avatar or frame. `key` names the item ("INVENTORY_CUE_001") and is the identity when lists
// are merged; `itemKey` names its kind ("INVENTORY_CUE").
struct UserEquippable {
    std::string id;
    std::string userId;
    std::string itemCategoryKey;
    std::string itemKey;
    std::string key;
    bool isEquipped = false;
    POOL_JSON_FIELDS(id, userId, itemCategoryKey, itemKey, key, isEquipped)

    // Equality by key alone, for sets and lookups of owned items.
    static bool Equals(const UserEquippable& x, const UserEquippable& y) { return x.key == y.key; }
    static std::size_t GetHashCode(const UserEquippable& item) { return std::hash<std::string>{}(item.key); }

    // Hash and equality together: std::unordered_set<UserEquippable, KeyComparer, KeyComparer>.
    struct KeyComparer {
        bool operator()(const UserEquippable& x, const UserEquippable& y) const { return Equals(x, y); }
        std::size_t operator()(const UserEquippable& item) const { return GetHashCode(item); }
    };
};

} // namespace Tavrin::Network::Api
