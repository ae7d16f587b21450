/*
 * Works out what an offer's contents cost in the store, what the offer costs and how large the
 * saving is. The value comes first, from shop and inventory settings read from the local database
 * on each call: a currency bundle adds up exact pack prices, an item offer adds up cash prices and
 * takes the price of the nearest cash pack. Either value then goes through PriceBelowValue, which
 * discounts it and snaps it to a price point. 0 stands for "no value" and carries through, so
 * missing settings end in an offer price of 0.
 */
#include "economy/offers/OfferPricing.h"

#include "foundation/storage/LocalDBSettings.h"
#include "match/cueeffects/CueShotEffectRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace Tavrin::OfferEngine {

using foundation::LocalDB;
using Network::Api::InventoryItemAPI;
using Network::Api::ShopItem;

namespace {

bool HasTag(const std::vector<std::string>& tags, std::string_view tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The range test is negated so that
// NaN, which fails both comparisons, also takes the early return; casting it or an out-of-range
// value to int would be undefined.
int RoundHalfEven(double v) {
    const double r = std::nearbyint(v);
    if (!(r >= std::numeric_limits<int>::min() && r <= std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(r);
}

// The result points into `inv`, so the inventory must outlive it. If a key occurs twice, the first
// hit in the order of the lists wins.
const InventoryItemAPI* FindItem(const Network::Api::Inventory& inv, std::string_view key) {
    for (const auto* list : {&inv.cue, &inv.avatar, &inv.frame, &inv.emote, &inv.sentence, &inv.cueEffect}) {
        for (const InventoryItemAPI& item : *list) {
            if (item.key == key) {
                return &item;
            }
        }
    }
    return nullptr;
}

} // namespace

int OfferPricing::GetShopItemPrice(int coinAmount, int cashAmount) {
    std::optional<std::vector<ShopItem>> shop = LocalDB::Queries::Settings::GetShopItemsSettings();
    if (!shop) {
        return 0;
    }
    for (const ShopItem& row : *shop) {
        if (row.tags.empty() || !HasTag(row.tags, "PACK")) {
            continue;
        }
        // Amounts must match exactly, and one matching side is enough. An argument of 0 switches
        // its side off, which is how GetStandaloneStoreValue prices coins and cash separately.
        if ((HasTag(row.tags, "COIN") && coinAmount > 0 && row.coin == coinAmount) ||
            (HasTag(row.tags, "CASH") && cashAmount > 0 && row.cash == cashAmount)) {
            return row.price;
        }
    }
    return 0;
}

int OfferPricing::GetStandaloneStoreValue(int coinAmount, int cashAmount) {
    const int coin = coinAmount > 0 ? GetShopItemPrice(coinAmount, 0) : 0;
    const int cash = cashAmount > 0 ? GetShopItemPrice(0, cashAmount) : 0;
    return coin + cash;
}

int OfferPricing::Discounted(int value, int discountPercent) {
    const float f = static_cast<float>(value) * (1.0f - static_cast<float>(discountPercent) / 100.0f);
    return RoundHalfEven(static_cast<double>(f));
}

// For a value of 100,000 and 30 percent, the discounted 70,000 snaps to 69,000. For 39,000 and 10
// percent, 35,100 snaps up to 39,000, which is no saving, so the loop below picks 29,000. A value
// of 29,000 or less has no point under it and gives 0.
int OfferPricing::PriceBelowValue(int value, int discountPercent) {
    if (value <= 0) {
        return 0;
    }
    const int snapped = SnapToNearestStorePrice(Discounted(value, discountPercent));
    if (snapped < value) {
        return snapped;
    }
    // The nearest point would cost as much as the contents or more: the highest point below the value, if any.
    int best = 0;
    // The tiers must stay in ascending order: the last point that passes is taken as the highest.
    for (int point : StorePriceTiers) {
        if (point < value) {
            best = point;
        }
    }
    return best;
}

int OfferPricing::ComputeOfferPrice(int coinAmount, int cashAmount, int discountPercent) {
    return PriceBelowValue(GetStandaloneStoreValue(coinAmount, cashAmount), discountPercent);
}

int OfferPricing::GetInventoryItemCashPrice(std::string_view itemKey) {
    if (itemKey.empty()) {
        return 0;
    }
    std::optional<Network::Api::Inventory> inventory = LocalDB::Queries::Settings::GetInventorySettings();
    const InventoryItemAPI* item = inventory ? FindItem(*inventory, itemKey) : nullptr;
    // A coin price is no cash amount: counting it as cash would price a 1,500-coin cue like 1,500 cash.
    return item && item->currency == "CASH" ? item->price : 0;
}

// Sources in order: the effect registry, the inventory row, then 20. Sizes of 0 or less are passed
// over, so the result is positive and can be divided by.
int OfferPricing::GetEffectPackSize(std::string_view effectPackKey) {
    if (const auto* def = match::CueShotEffectRegistry::GetByEffectPackKey(effectPackKey);
        def && def->defaultPackSize > 0) {
        return def->defaultPackSize;
    }
    if (std::optional<Network::Api::Inventory> inventory = LocalDB::Queries::Settings::GetInventorySettings()) {
        for (const InventoryItemAPI& item : inventory->cueEffect) {
            if (item.key == effectPackKey) {
                if (item.amount > 0) {
                    return item.amount;
                }
                break;
            }
        }
    }
    return 20;
}

int OfferPricing::GetNearestCashPackPrice(int totalCash) {
    std::optional<std::vector<ShopItem>> shop = LocalDB::Queries::Settings::GetShopItemsSettings();
    if (!shop) {
        return 0;
    }
    const ShopItem* best = nullptr;
    long long bestDiff = 0;
    for (const ShopItem& row : *shop) {
        if (!HasTag(row.tags, "PACK") || !HasTag(row.tags, "CASH") || row.cash <= 0) {
            continue;
        }
        const long long diff = std::llabs(static_cast<long long>(row.cash) - totalCash);
        // The strict comparison keeps the earlier row on a tie: for 120 cash, packs of 80 and 160
        // are equally far and the one listed first sets the price.
        if (!best || diff < bestDiff) {
            best = &row;
            bestDiff = diff;
        }
    }
    return best ? best->price : 0;
}

int OfferPricing::GetItemOfferStandaloneValue(std::string_view itemKey, std::string_view effectPackKey,
                                              int effectCount) {
    const long long a = GetInventoryItemCashPrice(itemKey);
    long long c = 0;
    if (effectCount > 0 && !effectPackKey.empty()) {
        c = GetInventoryItemCashPrice(effectPackKey);
        const int packSize = GetEffectPackSize(effectPackKey);
        if (packSize > 0) {
            // Part of a pack counts as a whole one: 30 effects in packs of 20 make 1.5, so two
            // packs are charged. The division is done in float because an integer division would
            // drop the remainder before the ceil.
            c *= static_cast<long long>(std::ceil(static_cast<float>(effectCount) / static_cast<float>(packSize)));
        }
    }
    const long long total = a + c;
    if (total <= 0) {
        return 0;
    }
    return GetNearestCashPackPrice(static_cast<int>(std::min<long long>(total, std::numeric_limits<int>::max())));
}

int OfferPricing::ComputeItemOfferPrice(std::string_view itemKey, std::string_view effectPackKey, int effectCount,
                                        int discountPercent) {
    return PriceBelowValue(GetItemOfferStandaloneValue(itemKey, effectPackKey, effectCount), discountPercent);
}

// An offer at 69,000 for contents worth 100,000 gives 31,000 and 31 percent. An offer price of 0,
// or one not below the value, gives no discount, which also keeps the division away from a zero
// value.
std::pair<int, int> OfferPricing::ComputeDiscount(int offerPrice, int standaloneValue) {
    if (offerPrice > 0 && offerPrice < standaloneValue) {
        const float percent = static_cast<float>(standaloneValue - offerPrice) / static_cast<float>(standaloneValue) * 100.0f;
        return {standaloneValue - offerPrice, RoundHalfEven(static_cast<double>(percent))};
    }
    return {0, 0};
}

// A tie keeps the lower point: 34,000 lies midway between 29,000 and 39,000 and gives 29,000.
// Prices beyond either end take the first or last point, so the result can exceed the input.
int OfferPricing::SnapToNearestStorePrice(int price) {
    int kept = StorePriceTiers[0];
    long long keptDiff = std::llabs(static_cast<long long>(price) - kept);
    for (int point : StorePriceTiers) {
        const long long diff = std::llabs(static_cast<long long>(price) - point);
        if (diff < keptDiff) {
            kept = point;
            keptDiff = diff;
        }
    }
    return kept;
}

// A key without a definition still gives the Economic view.
SpecialOfferViewType OfferPricing::ResolveViewType(const std::optional<Network::Api::OfferDefinition>& offer,
                                                   std::string_view resolvedItemKey) {
    return offer && !resolvedItemKey.empty() ? SpecialOfferViewType::Item : SpecialOfferViewType::Economic;
}

} // namespace Tavrin::OfferEngine
