#pragma once

#include "economy/offers/OfferContext.h"
#include "foundation/models/OfferDefinition.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace Tavrin::OfferEngine {

// Quantity tiers of the special-offer page, the price points (toman) every offer price is snapped to, and the
// arithmetic of an offer's value, price and discount.
class OfferPricing {
public:
    static constexpr std::array<int, 6> CoinTiers = {4000, 8000, 15000, 30000, 60000, 125000};
    static constexpr std::array<int, 6> CashTiers = {40, 80, 160, 320, 640, 1280};
    static constexpr std::array<int, 36> StorePriceTiers = {
        29000,  39000,  49000,  59000,  69000,  79000,  89000,  99000,  119000, 139000, 149000, 169000,
        179000, 199000, 219000, 229000, 249000, 269000, 279000, 299000, 329000, 349000, 369000, 399000,
        429000, 449000, 469000, 499000, 549000, 599000, 649000, 699000, 799000, 899000, 999000, 1099000};

    template <size_t N> static int FindTierIndex(const std::array<int, N>& tiers, int amount) {
        for (size_t i = 0; i < N; ++i) {
            if (tiers[i] == amount) {
                return static_cast<int>(i);
            }
        }
        return 0;
    }
    static bool IsAtFirstTier(int index) { return index <= 0; }
    static bool IsAtLastTier(int index, int tierCount) { return index >= tierCount - 1; }

    static int GetShopItemPrice(int coinAmount, int cashAmount);
    static int GetStandaloneStoreValue(int coinAmount, int cashAmount);
    // The discounted bundle snapped to a price point below the bundle's value; 0 when there is no such point
    // (such a bundle is not offered).
    static int ComputeOfferPrice(int coinAmount, int cashAmount, int discountPercent);

    // The item's price when it is sold for cash; 0 for an item priced in coins or anything else.
    static int GetInventoryItemCashPrice(std::string_view itemKey);
    static int GetEffectPackSize(std::string_view effectPackKey);
    static int GetNearestCashPackPrice(int totalCash);
    static int GetItemOfferStandaloneValue(std::string_view itemKey, std::string_view effectPackKey, int effectCount);
    static int ComputeItemOfferPrice(std::string_view itemKey, std::string_view effectPackKey, int effectCount,
                                     int discountPercent);

    // (amount, percent)
    static std::pair<int, int> ComputeDiscount(int offerPrice, int standaloneValue);
    static int SnapToNearestStorePrice(int price);
    static SpecialOfferViewType ResolveViewType(const std::optional<Network::Api::OfferDefinition>& offer,
                                                std::string_view resolvedItemKey);

    // `value` discounted, rounded half to even in single precision as the pages show it.
    static int Discounted(int value, int discountPercent);

private:
    static int PriceBelowValue(int value, int discountPercent);
};

} // namespace Tavrin::OfferEngine
