/*
 * Describes one catalogue item as JSON, together with the fixed texts for its category and tags.
 * The nested structs hold only compile-time constants, so they add nothing to an item's size or
 * its JSON. An item has a single `categoryKey` but can carry several tags at once.
 */
#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::Network::Api {

// One item of the catalogue.
struct InventoryItemAPI {
    // These texts have an "INVENTORY_" prefix that the tags lack: a frame is "INVENTORY_FRAME"
    // here but "FRAME" in TAGS, so a constant from one set never equals one from the other.
    struct CATEGORY {
        static constexpr std::string_view FRAME = "INVENTORY_FRAME";
        static constexpr std::string_view AVATAR = "INVENTORY_AVATAR";
        static constexpr std::string_view CUE = "INVENTORY_CUE";
        static constexpr std::string_view SENTENCE = "INVENTORY_SENTENCE";
        static constexpr std::string_view EMOTE = "INVENTORY_EMOTE";
        static constexpr std::string_view CUE_EFFECT = "INVENTORY_CUE_EFFECT";
        static constexpr std::string_view SHOT_EFFECT = "INVENTORY_SHOT_EFFECT";
    };
    // Tags combine in one list, for example "CUE", "EQUIPPABLE" and "VIP" together, so test
    // whether the list contains a tag rather than comparing a single entry.
    struct TAGS {
        static constexpr std::string_view EQUIPPABLE = "EQUIPPABLE";
        static constexpr std::string_view HIDDEN = "HIDDEN";
        static constexpr std::string_view VIP = "VIP";
        static constexpr std::string_view CONSUMABLE = "CONSUMABLE";
        static constexpr std::string_view EMOTE = "EMOTE";
        static constexpr std::string_view SENTENCE = "SENTENCE";
        static constexpr std::string_view FRAME = "FRAME";
        static constexpr std::string_view AVATAR = "AVATAR";
        static constexpr std::string_view CUE = "CUE";
        static constexpr std::string_view CUE_EFFECT = "CUE_EFFECT";
        static constexpr std::string_view HAS_EFFECT = "HAS_EFFECT";
        static constexpr std::string_view SHOT_EFFECT = "SHOT_EFFECT";
    };

    std::string key;
    std::string currency; // "COIN" or "CASH"
    // Counted in `currency`, so two prices compare only when their currencies match.
    std::int32_t price = 0;
    std::int32_t amount = 0; // units one purchase gives
    std::string name;
    std::string category;
    std::string categoryKey; // one of CATEGORY
    std::vector<std::string> tags; // of TAGS
    POOL_JSON_FIELDS(key, currency, price, amount, name, category, categoryKey, tags)
};

} // namespace Tavrin::Network::Api
