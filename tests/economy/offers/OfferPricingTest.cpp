/*
 * Tests how offer prices are worked out from the shop and inventory tables, and where an offer's
 * definition comes from. A bundle is valued at what its coins and cash would cost as separate
 * packs; the discount is taken off and the result moves to one of a fixed set of store prices.
 * Item offers first turn the item and its effect charges into a cash amount, then price that as
 * the nearest cash pack. Definitions from the server go before the built-in catalog.
 */
#include "economy/offers/LocalOfferCatalog.h"
#include "economy/offers/OfferPricing.h"
#include "foundation/storage/LocalDBSettings.h"
#include "tests/foundation/StorageTest.h"

#include <gtest/gtest.h>

namespace {

using namespace Tavrin::OfferEngine;
namespace Api = Tavrin::Network::Api;
using Settings = foundation::LocalDB::Queries::Settings;

Api::ShopItem Pack(const char* key, int coin, int cash, int price, std::vector<std::string> tags) {
    Api::ShopItem row;
    row.key = key;
    row.coin = coin;
    row.cash = cash;
    row.currency = "TOMAN";
    row.price = price;
    row.tags = std::move(tags);
    return row;
}

Api::InventoryItemAPI Item(const char* key, const char* currency, int price, int amount = 1) {
    Api::InventoryItemAPI item;
    item.key = key;
    item.currency = currency;
    item.price = price;
    item.amount = amount;
    return item;
}

class OfferPricingTest : public foundation::testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The vip row also holds 40 cash, but for 150000. The cases below value 40 cash at 30000,
        // so this bundle must not be taken for a cash pack. Row order matters too, since the first
        // row wins a tie.
        Settings::UpdateShopItemsSettings(std::vector<Api::ShopItem>{
            Pack("coin_4000", 4000, 0, 20000, {"PACK", "COIN"}),
            Pack("coin_15000", 15000, 0, 60000, {"PACK", "COIN"}),
            Pack("coin_125000", 125000, 0, 400000, {"PACK", "COIN"}),
            Pack("cash_40", 0, 40, 30000, {"PACK", "CASH"}),
            Pack("cash_80", 0, 80, 55000, {"PACK", "CASH"}),
            Pack("cash_160", 0, 160, 100000, {"PACK", "CASH"}),
            Pack("vip", 10000, 40, 150000, {"VIP", "BUNDLE"}),
        });
        Api::Inventory inventory;
        inventory.cue = {Item("CUE_CASH", "CASH", 60), Item("CUE_COIN", "COIN", 1500)};
        // One purchase costs 10 cash and gives 20 charges.
        inventory.cueEffect = {Item("EFFECT_PACK", "CASH", 10, 20)};
        Settings::UpdateInventorySettings(inventory);
    }
};

TEST_F(OfferPricingTest, BundlePricesSnapToAPointBelowTheirValue) {
    struct Case {
        int coin, cash, discount;
        int value, price;
    };
    // For 15000 coins and 80 cash the value is 60000 + 55000 = 115000; 65 percent off leaves
    // 40250, and the nearest point is 39000. A price of 0 means the bundle is not offered, either
    // because it has no value or because no point lies below that value.
    const Case cases[] = {
        {4000, 40, 0, 50000, 49000},      // 50000 is nearest 49000
        {15000, 80, 65, 115000, 39000},   // 40250 -> 39000
        {4000, 0, 15, 20000, 0},          // 17000 would snap to 29000, above the 20000 it contains
        {15000, 40, 60, 90000, 39000},    // 36000 -> 39000
        {4000, 80, 55, 75000, 29000},     // 33750 -> 29000
        {125000, 160, 0, 500000, 499000}, // nearest
        {125000, 160, 50, 500000, 249000},
        {6000, 0, 55, 0, 0},             // no pack of 6000 coins: no value, no price
        {0, 80, 100, 55000, 29000},       // free: the lowest point, still below the value
        {4000, 0, 0, 20000, 0},           // 20000 snaps to 29000 > 20000 and no point lies below: not offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.coin) + " coins, " + std::to_string(c.cash) + " cash, " +
                     std::to_string(c.discount) + "%");
        EXPECT_EQ(OfferPricing::GetStandaloneStoreValue(c.coin, c.cash), c.value);
        EXPECT_EQ(OfferPricing::ComputeOfferPrice(c.coin, c.cash, c.discount), c.price);
    }
}

TEST_F(OfferPricingTest, SnapRoundAndDiscount) {
    // 34000 lies halfway between 29000 and 39000 and takes the lower point, while one more moves
    // it up. Prices outside the range, zero and negatives included, end at the first or last
    // point.
    const std::pair<int, int> snaps[] = {{10000, 29000}, {34000, 29000}, {34001, 39000},   {2000000, 1099000},
                                         {1099000, 1099000}, {0, 29000}, {-5, 29000},     {114000, 119000}};
    for (auto [price, point] : snaps) {
        EXPECT_EQ(OfferPricing::SnapToNearestStorePrice(price), point) << price;
    }
    // Halves round to the even neighbour.
    EXPECT_EQ(OfferPricing::Discounted(25, 50), 12);
    // 13.5 goes up to 14 while 12.5 above went down to 12; plain rounding up of halves would have
    // given 13 there.
    EXPECT_EQ(OfferPricing::Discounted(27, 50), 14);
    // The pair is the amount saved and the percentage: 10000 against 40000 saves 30000, or 75
    // percent. A price of 0 means no price, so it gives no discount instead of 100 percent.
    EXPECT_EQ(OfferPricing::ComputeDiscount(29000, 29000), std::make_pair(0, 0));
    EXPECT_EQ(OfferPricing::ComputeDiscount(10000, 40000), std::make_pair(30000, 75));
    EXPECT_EQ(OfferPricing::ComputeDiscount(0, 40000), std::make_pair(0, 0));
    EXPECT_EQ(OfferPricing::FindTierIndex(OfferPricing::CoinTiers, 6000), 0);
    EXPECT_EQ(OfferPricing::FindTierIndex(OfferPricing::CashTiers, 320), 3);
    EXPECT_TRUE(OfferPricing::IsAtFirstTier(0));
    // Takes an index and the number of tiers, so with 6 tiers the last index is 5.
    EXPECT_TRUE(OfferPricing::IsAtLastTier(5, 6));
    EXPECT_FALSE(OfferPricing::IsAtLastTier(4, 6));
}

TEST_F(OfferPricingTest, ItemOffersCountCashPricesAndWholePacks) {
    // A coin price is not a cash amount.
    EXPECT_EQ(OfferPricing::GetInventoryItemCashPrice("CUE_CASH"), 60);
    EXPECT_EQ(OfferPricing::GetInventoryItemCashPrice("CUE_COIN"), 0);
    EXPECT_EQ(OfferPricing::GetInventoryItemCashPrice("MISSING"), 0);
    EXPECT_EQ(OfferPricing::GetEffectPackSize("EFFECT_PACK"), 20);
    EXPECT_EQ(OfferPricing::GetEffectPackSize("MISSING"), 20);
    // 25 charges at 20 a pack: two packs, 60 + 20 = 80 cash, priced as the 80-cash pack.
    EXPECT_EQ(OfferPricing::GetItemOfferStandaloneValue("CUE_CASH", "EFFECT_PACK", 25), 55000);
    EXPECT_EQ(OfferPricing::GetItemOfferStandaloneValue("CUE_CASH", "EFFECT_PACK", 20), 55000); // 70: 80 nearer
    // Without an effect key the 25 charges add nothing. The 60 cash is 20 away from both the 40
    // and the 80 pack, and the 40 pack comes first in the table.
    EXPECT_EQ(OfferPricing::GetItemOfferStandaloneValue("CUE_CASH", "", 25), 30000); // 60: a tie, the first row
    EXPECT_EQ(OfferPricing::GetItemOfferStandaloneValue("CUE_COIN", "", 0), 0);
    // The value is 55000 as above, and 30 percent off leaves 38500, which moves to 39000.
    EXPECT_EQ(OfferPricing::ComputeItemOfferPrice("CUE_CASH", "EFFECT_PACK", 25, 30), 39000); // 38500
    // An amount beyond the largest pack gets that pack's price and is not scaled up.
    EXPECT_EQ(OfferPricing::GetNearestCashPackPrice(1000), 100000);
}

TEST_F(OfferPricingTest, ServerDefinitionsReplaceBuiltInOnes) {
    // Must run before the server definition is stored, since the same key resolves differently
    // afterwards.
    EXPECT_EQ(LocalOfferCatalog::Resolve("OFFER_STARTER_01")->coin, 6000);
    EXPECT_TRUE(log.Contains("[LocalOfferCatalog] Resolved 'OFFER_STARTER_01' from local catalog."));
    Api::OfferDefinition server;
    server.offerKey = "OFFER_STARTER_01";
    // Coins are left unset on purpose: if the two definitions were merged, the built-in 6000 would
    // show through below.
    server.cash = 80;
    Settings::UpdateOfferSettings(std::vector<Api::OfferDefinition>{server});
    const auto resolved = LocalOfferCatalog::Resolve("OFFER_STARTER_01");
    EXPECT_EQ(resolved->cash, 80);
    EXPECT_EQ(resolved->coin, 0); // whole, not merged
    EXPECT_TRUE(log.Contains("[LocalOfferCatalog] Resolved 'OFFER_STARTER_01' from server settings."));
    EXPECT_FALSE(LocalOfferCatalog::Resolve("RESCUE_LADDER_AD"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[LocalOfferCatalog] No definition found for 'RESCUE_LADDER_AD' in server settings or "
                             "local catalog."));
    EXPECT_FALSE(LocalOfferCatalog::Resolve(""));
    EXPECT_TRUE(LocalOfferCatalog::HasLocalDefinition("OFFER_VIP_RENEWAL"));
    EXPECT_FALSE(LocalOfferCatalog::HasLocalDefinition("RESCUE_LADDER_FREE"));
    // The server definition names no item, so the per-item key alone makes this an item view.
    // Without a definition the same key is not enough and the view is Economic.
    EXPECT_EQ(OfferPricing::ResolveViewType(resolved, "INVENTORY_CUE_2"), SpecialOfferViewType::Item);
    EXPECT_EQ(OfferPricing::ResolveViewType(std::nullopt, "INVENTORY_CUE_2"), SpecialOfferViewType::Economic);
}

} // namespace
