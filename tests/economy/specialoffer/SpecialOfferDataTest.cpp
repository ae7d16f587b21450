/*
 * Checks the offer's cycle of 48 active hours and 24 cooldown hours, and the bundle that is priced
 * from it. A test writes a cycle into the preferences with Store, or leaves them empty so that the
 * first question starts one, and then reads the static phase functions or loads a
 * SpecialOfferData. Loading takes the amounts and the discount from the cycle, or from the offer
 * set in OfferContext, and prices them with the shop table. The manual clock stands still unless a
 * test moves it, so remaining times can be compared almost exactly.
 */
#include "SpecialOfferFixture.h"
#include "economy/specialoffer/SpecialOfferData.h"

#include <gtest/gtest.h>

namespace {

using economy::SpecialOfferData;
using Phase = SpecialOfferData::Phase;
using Tavrin::OfferEngine::OfferContext;
using Tavrin::OfferEngine::OfferDisplayType;
using Tavrin::OfferEngine::SpecialOfferViewType;
using namespace specialoffertest;

// Converts to fractional hours. A cast to whole hours would turn the 0.5 and 0.1 expected below
// into 0.
double HoursOf(SpecialOfferData::Duration d) { return std::chrono::duration<double, std::ratio<3600>>(d).count(); }

class SpecialOfferDataTest : public ::testing::Test {
protected:
    void SetUp() override { env = std::make_unique<Environment>(); }
    void TearDown() override { env.reset(); }
    // Writes a cycle straight into the preferences without evaluating it. A negative hoursAgo puts
    // the start in the future: -10 gives Start plus 36,000,000 ms. Values are not checked, so a
    // test can store ones that are out of range.
    void Store(double hoursAgo, int discount, int coinTier, int cashTier) {
        const auto start = engine::DateTime::FromUnixMs(Environment::Start - std::int64_t(hoursAgo * 3600000));
        engine::Prefs::SetString(SpecialOfferData::PrefsKeyPhaseStart, start.ToRoundTrip());
        engine::Prefs::SetInt(SpecialOfferData::PrefsKeyDiscount, discount);
        engine::Prefs::SetInt(SpecialOfferData::PrefsKeyCoinTier, coinTier);
        engine::Prefs::SetInt(SpecialOfferData::PrefsKeyCashTier, cashTier);
    }
    std::unique_ptr<Environment> env;
};

// The preferences are empty here, so IsOfferActive itself starts the cycle and must come before
// the reads of the stored values.
TEST_F(SpecialOfferDataTest, TheFirstEvaluationStartsACycleAndStoresIt) {
    EXPECT_TRUE(SpecialOfferData::IsOfferActive());
    EXPECT_NEAR(HoursOf(SpecialOfferData::GetRemainingTime()), 48, 1e-6);
    const auto stored = engine::DateTime::Parse(engine::Prefs::GetString(SpecialOfferData::PrefsKeyPhaseStart));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->UnixMs(), Environment::Start);
    // The round-trip form has 10 characters of date, a T, 8 of time, a point, 7 fractional digits
    // and a closing Z, which makes 28.
    EXPECT_EQ(engine::Prefs::GetString(SpecialOfferData::PrefsKeyPhaseStart).size(), 28u) << "seven fractional digits";
    const int d = engine::Prefs::GetInt(SpecialOfferData::PrefsKeyDiscount);
    EXPECT_GE(d, 10);
    EXPECT_LE(d, 30);
    EXPECT_EQ(SpecialOfferData::DiscountPercent(), d);
}

// The limits belong to the later phase: exactly 48 hours is already cooldown and exactly 72 is
// already a new cycle. A new cycle begins now, not at a multiple of 72. After 500 hours, which is
// 6 x 72 + 68, counting in multiples would give a cooldown with 4 hours left, but 48 active hours
// are expected.
TEST_F(SpecialOfferDataTest, ThePhaseByTheHoursSinceTheCycleBegan) {
    struct Case {
        double hoursAgo;
        Phase phase;
        double remaining;
        bool newCycle;
    } cases[] = {
        {0, Phase::Active, 48, false},     {47.5, Phase::Active, 0.5, false}, {48, Phase::Cooldown, 24, false},
        {71.9, Phase::Cooldown, 0.1, false}, {72, Phase::Active, 48, true},  {500, Phase::Active, 48, true},
        {-10, Phase::Active, 58, false}, // a start in the future (the clock was set back)
    };
    for (const Case& c : cases) {
        SpecialOfferData::ResetForTests();
        Store(c.hoursAgo, 25, 2, 3);
        SpecialOfferData::EvaluateCycle();
        EXPECT_EQ(SpecialOfferData::CurrentPhase(), c.phase) << c.hoursAgo;
        // The tolerance of a millionth of an hour is 3.6 ms, enough for the millisecond that Store
        // may lose when it cuts hoursAgo to a whole number.
        EXPECT_NEAR(HoursOf(SpecialOfferData::GetRemainingTime()), c.remaining, 1e-6) << c.hoursAgo;
        // A new cycle moves the start to the current time, which is Environment::Start. A cycle
        // stored 0 hours ago has that start too without being new, hence the extra condition.
        EXPECT_EQ(SpecialOfferData::PhaseStartUtc().UnixMs() == Environment::Start, c.newCycle || c.hoursAgo == 0)
            << c.hoursAgo;
    }
    // The last case is still in force, with its start 10 hours ahead, so the active time left is
    // 58 hours and is not cut down to 48.
    EXPECT_GT(HoursOf(SpecialOfferData::GetActiveRemainingTime()), 48);
}

// Sixty hours is 12 into the cooldown. After the clear, reading PhaseStartUtc gives zero ticks and
// starts nothing; IsOfferActive is what begins the new cycle, so the checks for emptiness have to
// come first.
TEST_F(SpecialOfferDataTest, AClearedCycleStartsAgainAtTheNextQuestion) {
    Store(60, 25, 2, 3);
    SpecialOfferData::EvaluateCycle();
    ASSERT_EQ(SpecialOfferData::CurrentPhase(), Phase::Cooldown);
    SpecialOfferData::ClearCycle();
    EXPECT_FALSE(engine::Prefs::HasKey(SpecialOfferData::PrefsKeyPhaseStart));
    EXPECT_FALSE(engine::Prefs::HasKey(SpecialOfferData::PrefsKeyDiscount));
    EXPECT_EQ(SpecialOfferData::PhaseStartUtc().ticks, 0);
    EXPECT_TRUE(SpecialOfferData::IsOfferActive());
    EXPECT_EQ(SpecialOfferData::PhaseStartUtc().UnixMs(), Environment::Start);
}

// Tier indexes count from 0, so coin tier 1 is 8,000 and cash tier 2 is 160.
TEST_F(SpecialOfferDataTest, TheRandomBundleFollowsTheCycleTheLobbyBadgeShows) {
    foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(TierShop());
    Store(10, 25, 1, 2);
    SpecialOfferData first;
    first.Load();
    EXPECT_EQ(first.coinAmount, 8000);
    EXPECT_EQ(first.cashAmount, 160);
    EXPECT_EQ(SpecialOfferData::GetDailyDiscountPercent(), 25);
    // Ten hours had passed already, so this makes 80, past the 72 of a full cycle. The new values
    // are random, so the second bundle is compared with the static getters instead of fixed
    // numbers.
    env->Hours(70); // a new cycle with new values
    SpecialOfferData::EvaluateCycle();
    SpecialOfferData second;
    second.Load();
    EXPECT_EQ(SpecialOfferData::GetDailyDiscountPercent(), SpecialOfferData::DiscountPercent());
    EXPECT_EQ(second.currentCoinTierIndex, SpecialOfferData::CoinTierIndex());
    EXPECT_EQ(second.currentCashTierIndex, SpecialOfferData::CashTierIndex());
}

// A discount of 55 lies above the 30 limit, and coin tier 9 is beyond the last index, 5. The two
// discount getters then differ: GetDailyDiscountPercent gives a replacement within 10 to 30 and
// repeats it, while DiscountPercent and the preference keep 55.
TEST_F(SpecialOfferDataTest, StoredValuesOutOfRangeGiveTheBundleValuesOfItsOwnAndStayStored) {
    foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(TierShop());
    Store(10, 55, 9, 0);
    SpecialOfferData data;
    data.Load();
    const int d = SpecialOfferData::GetDailyDiscountPercent();
    EXPECT_GE(d, 10);
    EXPECT_LE(d, 30);
    EXPECT_EQ(SpecialOfferData::GetDailyDiscountPercent(), d) << "kept for the cycle";
    EXPECT_EQ(engine::Prefs::GetInt(SpecialOfferData::PrefsKeyDiscount), 55);
    EXPECT_EQ(SpecialOfferData::DiscountPercent(), 55);
}

// The value is the sum of the coin pack's and cash pack's prices. The discounted sum goes up to
// the next amount ending in 9,000, and the percentage is worked out again from that price. In the
// first row 29,000 + 29,000 is 58,000, less 20% is 46,400, which becomes 49,000; the 9,000 saved
// is 15.5%, shown as 16 and not as the stored 20. The text holds the thousands groups in reverse
// order, so 49,000 is written 000,49.
TEST_F(SpecialOfferDataTest, TierPricing) {
    foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(TierShop());
    struct Case {
        int coinTier, cashTier, discount;
        int coin, cash, value, price, saved, percent;
        const char* text;
    } cases[] = {
        {0, 0, 20, 4000, 40, 58000, 49000, 9000, 16, "<size=1.5em>000,49 تومان</size><br>دریافت فوری"},
        {1, 1, 30, 8000, 80, 98000, 69000, 29000, 30, "<size=1.5em>000,69 تومان</size><br>دریافت فوری"},
        {3, 3, 10, 30000, 320, 308000, 279000, 29000, 9, "<size=1.5em>000,279 تومان</size><br>دریافت فوری"},
        {5, 5, 30, 125000, 1280, 998000, 699000, 299000, 30, "<size=1.5em>000,699 تومان</size><br>دریافت فوری"},
    };
    for (const Case& c : cases) {
        SpecialOfferData::ResetForTests();
        Store(1, c.discount, c.coinTier, c.cashTier);
        SpecialOfferData data;
        data.Load();
        EXPECT_EQ(data.title, "بسته دلخواه");
        EXPECT_EQ(data.viewType, SpecialOfferViewType::Economic);
        EXPECT_EQ(data.coinAmount, c.coin);
        EXPECT_EQ(data.cashAmount, c.cash);
        EXPECT_EQ(data.currentStandaloneValue, c.value) << c.coin;
        EXPECT_EQ(data.currentOfferPrice, c.price) << c.coin;
        EXPECT_EQ(data.currentDiscountAmount, c.saved) << c.coin;
        EXPECT_EQ(data.currentDiscountPercent, c.percent) << c.coin;
        EXPECT_EQ(data.price, c.text);
    }
}

// Coins start at the first tier and cash at the last, so one step of each is refused and must
// leave the price alone. The coin step that succeeds swaps a 29,000 pack for a 49,000 one, which
// adds 20,000 to the value.
TEST_F(SpecialOfferDataTest, SteppingStopsAtTheEndsAndComesBackToTheSamePrice) {
    foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(TierShop());
    Store(1, 20, 0, 5);
    SpecialOfferData data;
    data.Load();
    const int price = data.currentOfferPrice;
    const int value = data.currentStandaloneValue;
    EXPECT_TRUE(data.IsCoinAtFirstTier());
    EXPECT_FALSE(data.CycleCoinTierBackward());
    EXPECT_TRUE(data.IsCashAtLastTier());
    EXPECT_FALSE(data.CycleCashTierForward());
    EXPECT_EQ(data.currentOfferPrice, price);
    ASSERT_TRUE(data.CycleCoinTierForward());
    EXPECT_EQ(data.coinAmount, 8000);
    EXPECT_EQ(data.GetCurrentCoinAmount(), 8000);
    EXPECT_EQ(data.currentStandaloneValue, value + 20000);
    ASSERT_TRUE(data.CycleCoinTierBackward());
    EXPECT_EQ(data.coinAmount, 4000);
    EXPECT_EQ(data.currentOfferPrice, price);
    EXPECT_EQ(data.currentStandaloneValue, value);
}

// CustomTier marks an amount that is none of the tiers. It counts as standing at the first tier,
// so there is no step back from it; a step forward lands on the first real tier, 4,000, and the
// offer's own 2,000 cannot be reached again by stepping.
TEST_F(SpecialOfferDataTest, ADefinitionsOwnAmountsStandWhenTheyAreNoTier) {
    foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(TierShop());
    OfferContext::Set("OFFER_BANKRUPTCY_PAID", "", OfferDisplayType::SpecialOffer, SpecialOfferViewType::Economic,
                      std::nullopt, std::nullopt);
    SpecialOfferData data;
    data.Load();
    EXPECT_EQ(data.title, "نجات از ورشکستگی");
    EXPECT_EQ(data.coinAmount, 2000) << "not the first tier's 4,000";
    EXPECT_EQ(data.cashAmount, 0) << "not the first tier's 40";
    EXPECT_EQ(data.currentCoinTierIndex, SpecialOfferData::CustomTier);
    EXPECT_TRUE(data.IsCoinAtFirstTier());
    EXPECT_TRUE(data.HasPrice());
    EXPECT_EQ(data.price, "<size=1.5em>000,9 تومان</size><br>دریافت فوری") << "the definition's price";
    // Stepping on leaves the offer's own amount for the tiers.
    ASSERT_TRUE(data.CycleCoinTierForward());
    EXPECT_EQ(data.coinAmount, 4000);
    EXPECT_FALSE(data.CycleCoinTierBackward());
}

// The avatar list comes before the frame list in both the context and BuildBonusInfoText, though
// the text names frames first. An offer key with no definition falls back to the random bundle's
// title and leaves resolvedOffer empty.
TEST_F(SpecialOfferDataTest, ContextOffersTitlesAndBonusText) {
    OfferContext::Set("OFFER_STARTER_01", "", OfferDisplayType::SpecialOffer, SpecialOfferViewType::Economic,
                      std::vector<std::string>{"INVENTORY_AVATAR_001", "INVENTORY_AVATAR_002"},
                      std::vector<std::string>{"INVENTORY_FRAME_001"});
    SpecialOfferData data;
    data.Load();
    EXPECT_EQ(data.title, "بسته شروع");
    EXPECT_EQ(data.bonusInfoText.value_or(""), "1 فریم و 2 آواتار اشانتیون!");
    EXPECT_EQ(SpecialOfferData::BuildBonusInfoText(0, 0), std::nullopt);
    EXPECT_EQ(SpecialOfferData::BuildBonusInfoText(1, 0).value_or(""), "1 آواتار اشانتیون!");

    OfferContext::Set("NO_SUCH_OFFER", "", OfferDisplayType::SpecialOffer, SpecialOfferViewType::Economic,
                      std::nullopt, std::nullopt);
    SpecialOfferData unknown;
    unknown.Load();
    EXPECT_EQ(unknown.title, "بسته دلخواه");
    EXPECT_FALSE(unknown.resolvedOffer);
}

// The text still reads as free when the price is unknown, so HasPrice has to be asked before
// showing it. Stepping is refused even from tier 2, which has neighbours on both sides.
TEST_F(SpecialOfferDataTest, WithoutAShopTableTheBundleHasNoPrice) {
    Store(1, 20, 2, 2);
    SpecialOfferData data;
    data.Load();
    EXPECT_EQ(data.currentOfferPrice, 0);
    EXPECT_FALSE(data.HasPrice());
    EXPECT_EQ(data.price, "رایگان");
    EXPECT_FALSE(data.CycleCoinTierForward()) << "no tier can be priced";
}

} // namespace
