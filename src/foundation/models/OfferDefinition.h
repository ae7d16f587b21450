#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>

namespace Tavrin::Network::Api {

// An interaction pack given with an offer.
struct OfferConsumableReward {
    std::string key;
    std::int32_t amount = 0;
    POOL_JSON_FIELDS(key, amount)
};

// One offer's content: a row of the server's offer table or a built-in definition.
struct OfferDefinition {
    std::string offerKey;
    std::string title; // empty: the page chooses one
    std::string itemKey; // the item of an item offer
    std::int32_t coin = 0;
    std::int32_t cash = 0;
    std::int32_t vip = 0; // VIP days
    std::int32_t price = 0; // list price in toman
    std::int32_t discountPercent = 0;
    bool isDynamic = false;
    pool::json::RowList<OfferConsumableReward> consumables;
    std::int32_t bonusAvatarCount = 0; // random unowned avatars to add
    std::int32_t bonusFrameCount = 0;
    std::int32_t cueEffectCount = 0; // cue shot effect charges of an item offer
    POOL_JSON_FIELDS(offerKey, title, itemKey, coin, cash, vip, price, discountPercent, isDynamic, consumables,
                     bonusAvatarCount, bonusFrameCount, cueEffectCount)
};

} // namespace Tavrin::Network::Api
