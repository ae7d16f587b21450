/*
 * Signs up a guest, then reads the engine's facts and the bundle prices from what the replies left
 * in local storage. SetUp fetches settings and profile before a test body runs, since the tests
 * build on that stored data. The first test compares the facts before and after a claim and a
 * purchase; the second walks the stored offers and checks their definitions, prices and amounts.
 */
#include "tests/net/rest/RestFixture.h"

#include "economy/offers/LocalOfferCatalog.h"
#include "economy/offers/OfferPricing.h"
#include "economy/offers/OfferTriggerEngine.h"
#include "foundation/storage/LocalDBSettings.h"

namespace pool::testing {
namespace {

using namespace Tavrin::OfferEngine;
using Engine = OfferTriggerEngine;

// The facts and prices come from what the stand-in server stores through the REST replies.
class OfferServerFactsTest : public RestFixture {
protected:
    // The engine keeps static state, so it is reset here and again in TearDown. A failed ASSERT in
    // SetUp keeps the test body from running on half-filled storage.
    void SetUp() override {
        RestFixture::SetUp();
        InitializeRest();
        Engine::ResetForTests();
        auto signup = Call<Api::Response<Api::UserDataModel>>(
            [](auto cb) { Api::APIHandler::SignupAsGuest("Sara", cb); });
        ASSERT_EQ(signup.code, 200);
        auto settings = Call<Api::Response<Api::SettingsModel>>([](auto cb) { Api::APIHandler::GetSettings(cb); });
        ASSERT_EQ(settings.code, 200);
        auto profile = Call<Api::Response<Api::UserDataModel>>([](auto cb) { Api::APIHandler::GetUserProfile(cb); });
        ASSERT_EQ(profile.code, 200);
    }
    void TearDown() override {
        Engine::ResetForTests();
        RestFixture::TearDown();
    }
};

TEST_F(OfferServerFactsTest, FactsFollowTheServersRecords) {
    OfferEligibilityContext c = Engine::BuildEligibilityContext(nullptr, nullptr);
    EXPECT_EQ(c.Level, 1);
    EXPECT_EQ(c.Coins, 5000);
    EXPECT_EQ(c.Cash, 10);
    EXPECT_EQ(c.MatchesPlayed, 0);
    EXPECT_EQ(c.TotalPurchases, 0);
    EXPECT_EQ(c.HoursSinceFirstPurchase, -1);
    EXPECT_EQ(c.DaysUntilVipExpiry, -1);
    EXPECT_TRUE(c.Free6hRewardAvailable);
    EXPECT_EQ(c.RewardedAdCountRemaining, 3);
    EXPECT_EQ(c.FreeRewardsClaimedToday, 0);
    EXPECT_EQ(c.EmojiUsesRemaining, 0);
    // A fresh guest already owns this cue although its rarity reads Unknown, so a missing rarity
    // must not be taken for a missing item.
    EXPECT_EQ(Engine::GetItemRarity("INVENTORY_CUE_001"), ItemRarity::Unknown);
    EXPECT_TRUE(Engine::DoesPlayerOwnItem("INVENTORY_CUE_001"));

    auto freeCoins = Call<Api::Response<Api::GetFreeCoinData>>([](auto cb) { Api::APIHandler::GetFreeCoins(cb); });
    ASSERT_EQ(freeCoins.code, 200);
    auto emote = Call<Api::Response<Api::BuyInventoryItemData>>(
        [](auto cb) { Api::APIHandler::BuyInventoryItem("INVENTORY_EMOTE_001", cb); });
    ASSERT_EQ(emote.code, 200);
    // The context is a snapshot, so it is built again to see the claim and the purchase.
    c = Engine::BuildEligibilityContext(nullptr, nullptr);
    EXPECT_EQ(c.Coins, 4900); // 5000 + 200 free - 300 for the emotes
    EXPECT_FALSE(c.Free6hRewardAvailable);
    EXPECT_EQ(c.FreeRewardsClaimedToday, 1);
    EXPECT_EQ(c.EmojiUsesRemaining, 10);
    EXPECT_EQ(c.ConsumableBalance, 10);
}

TEST_F(OfferServerFactsTest, EveryServerBundleHasAPriceBelowItsValue) {
    const auto offers = foundation::LocalDB::Queries::Settings::GetOfferSettings();
    ASSERT_TRUE(offers);
    EXPECT_EQ(offers->size(), 15u);
    int bundles = 0;
    for (const auto& offer : *offers) {
        SCOPED_TRACE(offer.offerKey);
        EXPECT_TRUE(LocalOfferCatalog::HasLocalDefinition(offer.offerKey));
        ASSERT_TRUE(LocalOfferCatalog::Resolve(offer.offerKey));
        // Offers without coins or cash have no bundle to price. They still go through the two
        // catalogue checks above; 7 of the 15 stop here.
        if (offer.coin == 0 && offer.cash == 0) {
            continue;
        }
        ++bundles;
        const int value = OfferPricing::GetStandaloneStoreValue(offer.coin, offer.cash);
        const int price = OfferPricing::ComputeOfferPrice(offer.coin, offer.cash, offer.discountPercent);
        EXPECT_GT(price, 0);
        EXPECT_LT(price, value);
        // Amounts of the special-offer page's tiers, so that its steppers start on the bundle.
        const auto& coins = OfferPricing::CoinTiers;
        const auto& cash = OfferPricing::CashTiers;
        EXPECT_TRUE(offer.coin == 0 || std::find(coins.begin(), coins.end(), offer.coin) != coins.end());
        EXPECT_TRUE(offer.cash == 0 || std::find(cash.begin(), cash.end(), offer.cash) != cash.end());
    }
    // Without this count, a table in which each offer is skipped above would pass.
    EXPECT_EQ(bundles, 8);
    // 55 percent off 54000 leaves 24300, yet 29000 is expected: the discounted sum moves to a
    // price point, which can lie above it.
    EXPECT_EQ(OfferPricing::ComputeOfferPrice(8000, 40, 55), 29000);     // 54000 in the shop
    EXPECT_EQ(OfferPricing::ComputeOfferPrice(30000, 160, 60), 69000);   // 185000: 74000 halfway, the lower point
    EXPECT_EQ(OfferPricing::GetStandaloneStoreValue(30000, 0), 100000); // the shop's own pack of that amount
}

} // namespace
} // namespace pool::testing
