/*
 * Checks the offer rules on their own, without the trigger engine. One test feeds hand-made facts
 * to the rule with a given key and compares its eligible and killed answers; the other compares
 * the fixed properties of the rules with a table in registration order. Small lambda factories
 * turn a few arguments into a function that fills an OfferEligibilityContext, so a case is one
 * table row. The two answers are independent, and some rows expect both to be true.
 */
#include "economy/offers/OfferEligibilityContext.h"
#include "economy/offers/OfferRules.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace Tavrin::OfferEngine;
using Facts = std::function<void(OfferEligibilityContext&)>;

// The key is copied out before the pointer moves into the map, which then owns the rule. A
// repeated key would leave the first entry in place; the number of rules and their keys are pinned
// by the registration test below.
std::map<std::string, std::unique_ptr<OfferRule>> RulesByKey() {
    std::map<std::string, std::unique_ptr<OfferRule>> rules;
    for (auto& rule : Rules::CreateAll()) {
        const std::string key = rule->OfferKey();
        rules.emplace(key, std::move(rule));
    }
    return rules;
}

TEST(OfferRulesTest, FactsDecideEligibleAndKilled) {
    // Filled by position, so of the two bools at the end eligible comes first, then killed. key
    // picks the rule, while what only names the row in a failure message.
    struct Case {
        const char* key;
        const char* what;
        Facts facts;
        bool eligible;
        bool killed;
    };
    // The returned lambda captures by value because it runs after this call has ended; references
    // to the parameters would dangle. poor(199, false, true, 1) means 199 coins, no free reward
    // and one video left.
    auto poor = [](int coins, bool free, bool ad, int adsLeft) {
        return [=](OfferEligibilityContext& c) {
            c.Coins = coins;
            c.Free6hRewardAvailable = free;
            c.RewardedAdAvailable = ad;
            c.RewardedAdCountRemaining = adsLeft;
        };
    };
    // postCoins and coins are separate balances, and the rows tell them apart: with postCoins at
    // 9999, raising coins from 200 to 15000 leaves the rule eligible but also kills it, while
    // postCoins 10000 with coins 200 only ends eligibility.
    auto loss = [](int tier, int stake, int postCoins, int coins) {
        return [=](OfferEligibilityContext& c) {
            c.IsPostMatch = true;
            c.TableTier = tier;
            c.TableStake = stake;
            c.PostMatchCoins = postCoins;
            c.Coins = coins;
        };
    };
    // VIP is active in all of these, so only the days decide: 1 and 3 are eligible, while 0, 4 and
    // -1 kill the offer.
    auto vip = [](int days) {
        return [=](OfferEligibilityContext& c) {
            c.IsVipActive = true;
            c.DaysUntilVipExpiry = days;
        };
    };
    auto level = [](int l) { return [=](OfferEligibilityContext& c) { c.Level = l; }; };
    // The balance is kept equal to the sum of both counts so that the facts agree with each other:
    // social(0, 3, false) gives a balance of 3.
    auto social = [](int emoji, int chat, bool isVip) {
        return [=](OfferEligibilityContext& c) {
            c.EmojiUsesRemaining = emoji;
            c.ChatUsesRemaining = chat;
            c.ConsumableBalance = emoji + chat;
            c.IsVipActive = isVip;
        };
    };
    // days lands in LastViewedItemSessionViews, so the "two days" row means a 2 in that field. The
    // abandonment offer accepts that 2 and refuses 1, whereas the flash offer passes with 1 when
    // the item is legendary and not owned.
    auto viewed = [](ItemRarity rarity, bool owned, int days) {
        return [=](OfferEligibilityContext& c) {
            c.LastViewedItemKey = "INVENTORY_CUE_9";
            c.LastViewedItemRarity = rarity;
            c.LastViewedItemOwned = owned;
            c.LastViewedItemSessionViews = days;
        };
    };
    // Epic is the lowest rarity that passes in the rows. Rare is refused without being killed,
    // while owning the cue kills the offer even at Legendary.
    auto opponent = [](ItemRarity rarity, bool owned) {
        return [=](OfferEligibilityContext& c) {
            c.IsPostMatch = true;
            c.OpponentCueKey = "INVENTORY_CUE_7";
            c.OpponentCueRarity = rarity;
            c.PlayerOwnsOpponentCue = owned;
        };
    };
    // An hours value of -1 stands for an unknown first purchase and blocks eligibility without
    // killing. The limit is inclusive: 48 passes, 49 kills.
    auto purchases = [](int total, int hours) {
        return [=](OfferEligibilityContext& c) {
            c.TotalPurchases = total;
            c.HoursSinceFirstPurchase = hours;
        };
    };
    // Neighbouring rows often sit on the two sides of a limit, such as 199 and 200 coins, so a
    // moved threshold breaks one of them. A refused offer need not be killed: 199 coins with free
    // coins due makes the paid rescue ineligible but leaves it alive.
    const Case cases[] = {
        {"OFFER_STARTER_01", "level 3, 2 matches", [](auto& c) { c.Level = 3, c.MatchesPlayed = 2; }, false, false},
        {"OFFER_STARTER_01", "level 3, 3 matches", [](auto& c) { c.Level = 3, c.MatchesPlayed = 3; }, true, false},
        {"OFFER_STARTER_01", "a purchase", [](auto& c) { c.Level = 5, c.MatchesPlayed = 9, c.TotalPurchases = 1; },
         false, true},
        {"OFFER_BANKRUPTCY_PAID", "199, nothing free", poor(199, false, false, 0), true, false},
        {"OFFER_BANKRUPTCY_PAID", "199, free coins", poor(199, true, false, 0), false, false},
        {"OFFER_BANKRUPTCY_PAID", "200", poor(200, false, false, 0), false, true},
        {"RESCUE_LADDER_FREE", "199, free coins", poor(199, true, false, 0), true, false},
        {"RESCUE_LADDER_FREE", "200, free coins", poor(200, true, false, 0), false, true},
        {"RESCUE_LADDER_AD", "199, a video left", poor(199, false, true, 1), true, false},
        {"RESCUE_LADDER_AD", "199, no video", poor(199, true, false, 0), false, false},
        {"RESCUE_LADDER_AD", "200, a video left", poor(200, false, true, 1), false, true},
        {"OFFER_HIGH_STAKE_RECOVERY", "tier 1", loss(1, 5000, 9999, 200), false, false},
        {"OFFER_HIGH_STAKE_RECOVERY", "tier 2, 9999 after", loss(2, 5000, 9999, 200), true, false},
        {"OFFER_HIGH_STAKE_RECOVERY", "tier 2, 10000 after", loss(2, 5000, 10000, 200), false, false},
        {"OFFER_HIGH_STAKE_RECOVERY", "15000 coins", loss(2, 5000, 9999, 15000), true, true},
        {"OFFER_HIGH_STAKE_RECOVERY", "below the rescue line", loss(2, 5000, 100, 199), false, false},
        {"OFFER_FIRST_WIN", "first win", [](auto& c) { c.TotalWins = 1; }, true, false},
        {"OFFER_FIRST_WIN", "second win", [](auto& c) { c.TotalWins = 2; }, false, true},
        {"OFFER_OPPONENT_CUE_MATCH", "rare cue", opponent(ItemRarity::Rare, false), false, false},
        {"OFFER_OPPONENT_CUE_MATCH", "epic cue", opponent(ItemRarity::Epic, false), true, false},
        {"OFFER_OPPONENT_CUE_MATCH", "legendary cue", opponent(ItemRarity::Legendary, false), true, false},
        {"OFFER_OPPONENT_CUE_MATCH", "owned", opponent(ItemRarity::Legendary, true), false, true},
        // Eligible on either count being 0 but killed by the other: only both at 0 pass the engine.
        {"OFFER_SOCIAL_REFILL_VIP", "both 0", social(0, 0, false), true, false},
        {"OFFER_SOCIAL_REFILL_VIP", "chat left", social(0, 3, false), true, true},
        {"OFFER_SOCIAL_REFILL_VIP", "VIP", social(0, 0, true), false, true},
        {"OFFER_TABLE_UNLOCK_BUNDLE", "unlock",
         [](auto& c) { c.NewlyUnlockedTableKey = "table03", c.NewlyUnlockedTableTier = 2; }, true, false},
        {"OFFER_TABLE_UNLOCK_BUNDLE", "none", [](auto&) {}, false, true},
        {"OFFER_LEVELUP_MILESTONE", "level 10", level(10), true, false},
        {"OFFER_LEVELUP_MILESTONE", "level 12", level(12), false, true},
        {"OFFER_LEVELUP_MILESTONE", "level 0", level(0), false, false},
        {"OFFER_FLASH_LEGENDARY", "legendary", viewed(ItemRarity::Legendary, false, 1), true, false},
        {"OFFER_FLASH_LEGENDARY", "epic", viewed(ItemRarity::Epic, false, 1), false, false},
        {"OFFER_FLASH_LEGENDARY", "owned", viewed(ItemRarity::Legendary, true, 1), false, true},
        {"OFFER_ABANDONMENT_ALTERNATIVE", "two days", viewed(ItemRarity::Common, false, 2), true, false},
        {"OFFER_ABANDONMENT_ALTERNATIVE", "one day", viewed(ItemRarity::Common, false, 1), false, false},
        {"OFFER_VIP_UPSELL_BUYER", "2 buys", [](auto& c) { c.CurrencyPurchasesInLast30Days = 2; }, true, false},
        {"OFFER_VIP_UPSELL_BUYER", "VIP", [](auto& c) { c.CurrencyPurchasesInLast30Days = 2, c.IsVipActive = true; },
         false, true},
        {"OFFER_VIP_HIGH_ENGAGEMENT", "3 sessions, 2 claims",
         [](auto& c) { c.DailySessionsCount = 3, c.FreeRewardsClaimedToday = 2; }, true, false},
        {"OFFER_VIP_HIGH_ENGAGEMENT", "1 claim", [](auto& c) { c.DailySessionsCount = 3, c.FreeRewardsClaimedToday = 1; },
         false, false},
        {"OFFER_WELCOME_BACK", "7 days", [](auto& c) { c.DaysSinceLastLogin = 7; }, true, false},
        {"OFFER_WELCOME_BACK", "6 days", [](auto& c) { c.DaysSinceLastLogin = 6; }, false, true},
        {"OFFER_SECOND_PURCHASE_LADDER", "48 h after the first", purchases(1, 48), true, false},
        {"OFFER_SECOND_PURCHASE_LADDER", "49 h", purchases(1, 49), false, true},
        {"OFFER_SECOND_PURCHASE_LADDER", "no known first purchase", purchases(1, -1), false, false},
        {"OFFER_SECOND_PURCHASE_LADDER", "two purchases", purchases(2, 10), false, true},
        {"OFFER_VIP_RENEWAL", "0 days", vip(0), false, true},
        {"OFFER_VIP_RENEWAL", "1 day", vip(1), true, false},
        {"OFFER_VIP_RENEWAL", "3 days", vip(3), true, false},
        {"OFFER_VIP_RENEWAL", "4 days", vip(4), false, true},
        {"OFFER_VIP_RENEWAL", "no expiry", vip(-1), false, true},
    };
    const auto rules = RulesByKey();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.what);
        OfferEligibilityContext facts;
        // Set before the case's own facts, so that a row can still override them. With -1, a row
        // that says nothing about purchases, VIP expiry or a table cannot be taken for hour 0, day
        // 0 or tier 0.
        facts.HoursSinceFirstPurchase = -1;
        facts.DaysUntilVipExpiry = -1;
        facts.TableTier = -1;
        c.facts(facts);
        // at() throws for a key that no rule has, so a misspelt row fails instead of testing
        // nothing.
        const OfferRule& rule = *rules.at(c.key);
        EXPECT_EQ(rule.IsEligible(facts), c.eligible);
        EXPECT_EQ(rule.IsKilled(facts), c.killed);
    }
}

TEST(OfferRulesTest, RegistrationOrderTriggersAndRanks) {
    using T = TriggerPoint;
    using C = OfferCategory;
    using D = OfferDisplayType;
    struct Row {
        const char* key;
        T trigger;
        std::optional<T> secondary;
        C category;
        int priority;
        D display;
    };
    // Rows follow the order of CreateAll, not priority: the first three are 10, 100 and 90. A rule
    // inserted in the middle shifts each later comparison, so its row has to go in at the same
    // place.
    const Row rows[] = {
        {"OFFER_STARTER_01", T::LobbyEntered, {}, C::Promotional, 10, D::SpecialOffer},
        {"OFFER_BANKRUPTCY_PAID", T::PostMatchDefeat, {}, C::Rescue, 100, D::SpecialOffer},
        {"RESCUE_LADDER_FREE", T::PostMatchDefeat, T::FailedTableEntry, C::Rescue, 90, D::FreeCoins},
        {"RESCUE_LADDER_AD", T::PostMatchDefeat, T::FailedTableEntry, C::Rescue, 85, D::FreeCoins},
        {"OFFER_HIGH_STAKE_RECOVERY", T::PostMatchDefeat, {}, C::Rescue, 80, D::SpecialOffer},
        {"OFFER_FIRST_WIN", T::PostMatchVictory, {}, C::Progression, 70, D::SpecialOffer},
        {"OFFER_OPPONENT_CUE_MATCH", T::PostMatchSummary, {}, C::Promotional, 50, D::SpecialOffer},
        {"OFFER_SOCIAL_REFILL_VIP", T::LobbyEntered, T::PostMatchSummary, C::VIP, 40, D::VIPOffer},
        {"OFFER_TABLE_UNLOCK_BUNDLE", T::TableUnlocked, {}, C::Progression, 60, D::SpecialOffer},
        {"OFFER_LEVELUP_MILESTONE", T::LevelUpPopupClosed, {}, C::Progression, 65, D::SpecialOffer},
        {"OFFER_FLASH_LEGENDARY", T::ItemPreviewExited, {}, C::Promotional, 55, D::SpecialOffer},
        {"OFFER_ABANDONMENT_ALTERNATIVE", T::ShopEntered, {}, C::Promotional, 30, D::SpecialOffer},
        {"OFFER_VIP_UPSELL_BUYER", T::PurchaseCompleted, T::ShopEntered, C::VIP, 45, D::VIPOffer},
        {"OFFER_VIP_HIGH_ENGAGEMENT", T::RewardClaimed, T::SessionStarted, C::VIP, 35, D::VIPOffer},
        {"OFFER_WELCOME_BACK", T::LobbyEntered, {}, C::Promotional, 20, D::SpecialOffer},
        {"OFFER_SECOND_PURCHASE_LADDER", T::PurchaseCompleted, T::LobbyEntered, C::Promotional, 25, D::SpecialOffer},
        {"OFFER_VIP_RENEWAL", T::LobbyEntered, {}, C::VIP, 50, D::VIPOffer},
    };
    const auto rules = Rules::CreateAll();
    // Must be fatal: the loop runs to rules.size() and indexes rows with it, so one rule more than
    // there are rows would read past the array.
    ASSERT_EQ(rules.size(), std::size(rows));
    for (size_t i = 0; i < rules.size(); ++i) {
        const OfferRule& r = *rules[i];
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(r.OfferKey(), rows[i].key);
        EXPECT_EQ(r.Trigger(), rows[i].trigger);
        EXPECT_EQ(r.SecondaryTrigger(), rows[i].secondary);
        EXPECT_EQ(r.Category(), rows[i].category);
        EXPECT_EQ(r.Priority(), rows[i].priority);
        EXPECT_EQ(r.DisplayType(), rows[i].display);
    }
    // The cases above accept TableTier 2 and refuse 1, while this constant is 3. Tiers in the
    // facts count from 0, as the table03 row with tier 2 shows, so the constant fits a count from
    // 1.
    EXPECT_EQ(Rules::HighStakeLossRecoveryRule::MinTier, 3);
    EXPECT_EQ(Rules::BankruptcyRescuePaidRule::RescueThreshold, 200);
}

} // namespace
