/*
 * Defines the offers' conditions as a table of macro rows and builds the rule objects. A row
 * expands into the member functions of one rule class, with its two conditions pasted in as
 * expressions over the facts in `c`. They change nothing, so the order in which rules are asked
 * does not matter. A rule passes when IsEligible is true and IsKilled is false, and the kill test
 * can narrow the first, as in the high-stake row. CreateAll hands the caller one instance of each
 * rule, and the ToString overloads name the enum values.
 */
#include "economy/offers/OfferRules.h"

#include "economy/offers/OfferEligibilityContext.h"

namespace Tavrin::OfferEngine {

// The enumerator's number is the index, so the names must follow the order of TriggerPoint:
// PostMatchSummary is 3 and takes the fourth name. The cast to unsigned turns a negative value
// into a huge index, so one comparison covers both ends and anything outside gives "?". An
// enumerator appended without a name here would print "?" too.
const char* ToString(TriggerPoint point) {
    static const char* const names[] = {"LobbyEntered",       "PostMatchDefeat", "PostMatchVictory", "PostMatchSummary",
                                        "LevelUpPopupClosed", "TableUnlocked",   "ItemPreviewExited", "ShopEntered",
                                        "RewardClaimed",      "PurchaseCompleted", "SessionStarted",  "FailedTableEntry"};
    const auto i = static_cast<unsigned>(point);
    return i < std::size(names) ? names[i] : "?";
}

const char* ToString(OfferCategory category) {
    static const char* const names[] = {"Promotional", "VIP", "Progression", "Rescue"};
    const auto i = static_cast<unsigned>(category);
    return i < std::size(names) ? names[i] : "?";
}

// This text is separate from the page names: those come from OfferPresenter::ResolveUiTypeName, so
// a renamed page has to be changed there.
const char* ToString(OfferDisplayType type) {
    static const char* const names[] = {"SpecialOffer", "VIPOffer", "FreeCoins"};
    const auto i = static_cast<unsigned>(type);
    return i < std::size(names) ? names[i] : "?";
}

} // namespace Tavrin::OfferEngine

namespace Tavrin::OfferEngine::Rules {

namespace {
using T = TriggerPoint;
using C = OfferCategory;
using D = OfferDisplayType;
// Fills the secondary column of a rule with a single trigger. That column becomes the return value
// of SecondaryTrigger, so a plain TriggerPoint in it converts to a filled optional.
constexpr std::optional<TriggerPoint> none = std::nullopt;
} // namespace

// One row per rule: key, trigger, secondary trigger, category, priority, page, eligible when, killed when.
#define POOL_OFFER_RULE_ROW(Name, key, trigger, secondary, category, priority, display, eligible, killed)              \
    std::string Name::OfferKey() const { return key; }                                                                 \
    TriggerPoint Name::Trigger() const { return trigger; }                                                             \
    std::optional<TriggerPoint> Name::SecondaryTrigger() const { return secondary; }                                   \
    OfferCategory Name::Category() const { return category; }                                                          \
    int Name::Priority() const { return priority; }                                                                    \
    OfferDisplayType Name::DisplayType() const { return display; }                                                     \
    bool Name::IsEligible(const OfferEligibilityContext& c) const { return eligible; }                                 \
    bool Name::IsKilled(const OfferEligibilityContext& c) const { return killed; }

// The condition text lands inside the function bodies, so `c` is their parameter, and a comma
// outside parentheses would split a condition into two macro arguments. The two conditions need
// not be opposites: a level 2 player without purchases is not eligible here, yet not killed
// either. Level 3 with 3 matches and no purchases passes; a first purchase fails both tests.
POOL_OFFER_RULE_ROW(StarterBundleRule, "OFFER_STARTER_01", T::LobbyEntered, none, C::Promotional, 10, D::SpecialOffer,
                    c.Level >= 3 && c.TotalPurchases == 0 && c.MatchesPlayed > 2, c.TotalPurchases > 0)
POOL_OFFER_RULE_ROW(BankruptcyRescuePaidRule, "OFFER_BANKRUPTCY_PAID", T::PostMatchDefeat, none, C::Rescue, 100,
                    D::SpecialOffer,
                    c.Coins < RescueThreshold && !c.Free6hRewardAvailable && !c.RewardedAdAvailable,
                    c.Coins >= RescueThreshold)
POOL_OFFER_RULE_ROW(RescueLadderFreeRule, "RESCUE_LADDER_FREE", T::PostMatchDefeat, T::FailedTableEntry, C::Rescue, 90,
                    D::FreeCoins, c.Coins < RescueThreshold && c.Free6hRewardAvailable, c.Coins >= RescueThreshold)
POOL_OFFER_RULE_ROW(RescueLadderAdRule, "RESCUE_LADDER_AD", T::PostMatchDefeat, T::FailedTableEntry, C::Rescue, 85,
                    D::FreeCoins, c.Coins < RescueThreshold && c.RewardedAdCountRemaining > 0,
                    c.Coins >= RescueThreshold)
POOL_OFFER_RULE_ROW(HighStakeLossRecoveryRule, "OFFER_HIGH_STAKE_RECOVERY", T::PostMatchDefeat, none, C::Rescue, 80,
                    D::SpecialOffer,
                    c.IsPostMatch && !c.WonMatch && c.TableTier >= MinTier - 1 &&
                        static_cast<long long>(c.PostMatchCoins) < 2LL * c.TableStake && c.Coins >= RescueThreshold,
                    static_cast<long long>(c.Coins) >= 3LL * c.TableStake || c.WonMatch)
POOL_OFFER_RULE_ROW(FirstWinProgressionPackRule, "OFFER_FIRST_WIN", T::PostMatchVictory, none, C::Progression, 70,
                    D::SpecialOffer, c.TotalWins == 1 && c.TotalPurchases == 0, c.TotalPurchases > 0 || c.TotalWins > 1)
POOL_OFFER_RULE_ROW(OpponentCueExposureRule, "OFFER_OPPONENT_CUE_MATCH", T::PostMatchSummary, none, C::Promotional, 50,
                    D::SpecialOffer,
                    c.IsPostMatch && c.OpponentCueRarity >= ItemRarity::Epic && !c.PlayerOwnsOpponentCue &&
                        !c.OpponentCueKey.empty(),
                    c.PlayerOwnsOpponentCue)
// Eligible when either count is 0 but killed while the other is above 0: passes only when both are 0.
POOL_OFFER_RULE_ROW(SocialConsumablesDepletionRule, "OFFER_SOCIAL_REFILL_VIP", T::LobbyEntered, T::PostMatchSummary,
                    C::VIP, 40, D::VIPOffer,
                    (c.EmojiUsesRemaining == 0 || c.ChatUsesRemaining == 0) && !c.IsVipActive,
                    c.IsVipActive || c.ConsumableBalance > 0)
POOL_OFFER_RULE_ROW(TableUnlockMilestoneRule, "OFFER_TABLE_UNLOCK_BUNDLE", T::TableUnlocked, none, C::Progression, 60,
                    D::SpecialOffer, !c.NewlyUnlockedTableKey.empty() && c.NewlyUnlockedTableTier >= 0,
                    c.NewlyUnlockedTableKey.empty())
POOL_OFFER_RULE_ROW(LevelUpMilestoneRule, "OFFER_LEVELUP_MILESTONE", T::LevelUpPopupClosed, none, C::Progression, 65,
                    D::SpecialOffer, c.Level > 0 && c.Level % 5 == 0, c.Level % 5 != 0)
POOL_OFFER_RULE_ROW(LegendaryFlashDiscountRule, "OFFER_FLASH_LEGENDARY", T::ItemPreviewExited, none, C::Promotional, 55,
                    D::SpecialOffer,
                    c.LastViewedItemRarity == ItemRarity::Legendary && !c.LastViewedItemOwned &&
                        !c.LastViewedItemKey.empty(),
                    c.LastViewedItemOwned)
POOL_OFFER_RULE_ROW(AbandonmentAlternativeRule, "OFFER_ABANDONMENT_ALTERNATIVE", T::ShopEntered, none, C::Promotional,
                    30, D::SpecialOffer,
                    c.LastViewedItemSessionViews >= 2 && !c.LastViewedItemOwned && !c.LastViewedItemKey.empty(),
                    c.LastViewedItemOwned)
POOL_OFFER_RULE_ROW(RepeatCurrencyBuyerVipRule, "OFFER_VIP_UPSELL_BUYER", T::PurchaseCompleted, T::ShopEntered, C::VIP,
                    45, D::VIPOffer, c.CurrencyPurchasesInLast30Days > 1 && !c.IsVipActive, c.IsVipActive)
POOL_OFFER_RULE_ROW(HighDailyEngagementVipRule, "OFFER_VIP_HIGH_ENGAGEMENT", T::RewardClaimed, T::SessionStarted, C::VIP,
                    35, D::VIPOffer, c.DailySessionsCount >= 3 && c.FreeRewardsClaimedToday >= 2 && !c.IsVipActive,
                    c.IsVipActive)
POOL_OFFER_RULE_ROW(WelcomeBackRule, "OFFER_WELCOME_BACK", T::LobbyEntered, none, C::Promotional, 20, D::SpecialOffer,
                    c.DaysSinceLastLogin > 6, c.DaysSinceLastLogin < 7)
POOL_OFFER_RULE_ROW(SecondPurchaseLadderRule, "OFFER_SECOND_PURCHASE_LADDER", T::PurchaseCompleted, T::LobbyEntered,
                    C::Promotional, 25, D::SpecialOffer,
                    c.TotalPurchases == 1 && c.HoursSinceFirstPurchase >= 0 && c.HoursSinceFirstPurchase <= 48,
                    c.TotalPurchases >= 2 || c.HoursSinceFirstPurchase > 48)
POOL_OFFER_RULE_ROW(VipRenewalRule, "OFFER_VIP_RENEWAL", T::LobbyEntered, none, C::VIP, 50, D::VIPOffer,
                    c.IsVipActive && c.DaysUntilVipExpiry >= 1 && c.DaysUntilVipExpiry <= 3,
                    !c.IsVipActive || c.DaysUntilVipExpiry < 1 || c.DaysUntilVipExpiry > 3)

#undef POOL_OFFER_RULE_ROW

std::vector<std::unique_ptr<OfferRule>> CreateAll() {
    // The caller owns the objects, which are new on each call. A row added to the table is missing
    // from this list until it is also added here.
    std::vector<std::unique_ptr<OfferRule>> rules;
    rules.push_back(std::make_unique<StarterBundleRule>());
    rules.push_back(std::make_unique<BankruptcyRescuePaidRule>());
    // The free and the paid rescue exclude each other through `Free6hRewardAvailable`: this rule
    // needs it true, the paid one false. The free and ad rules can pass together and carry
    // different priorities, 90 and 85.
    rules.push_back(std::make_unique<RescueLadderFreeRule>());
    rules.push_back(std::make_unique<RescueLadderAdRule>());
    // Covers the balances the rescue rules above leave out: they need coins below RescueThreshold,
    // this one coins at or above it. With a stake of 500 it needs PostMatchCoins under 1,000 and
    // is killed from 1,500 coins. The products are computed in 64 bits because a multiple of a
    // large stake could overflow an int.
    rules.push_back(std::make_unique<HighStakeLossRecoveryRule>());
    // Passes only at a win total of exactly 1, so the match just won must already be counted when
    // the context is filled; a total of 0 is refused.
    rules.push_back(std::make_unique<FirstWinProgressionPackRule>());
    rules.push_back(std::make_unique<OpponentCueExposureRule>());
    rules.push_back(std::make_unique<SocialConsumablesDepletionRule>());
    rules.push_back(std::make_unique<TableUnlockMilestoneRule>());
    // Level 10 passes and level 12 is killed. Level 0 is also divisible by 5, which is why the row
    // asks for a level above 0 as well.
    rules.push_back(std::make_unique<LevelUpMilestoneRule>());
    rules.push_back(std::make_unique<LegendaryFlashDiscountRule>());
    rules.push_back(std::make_unique<AbandonmentAlternativeRule>());
    rules.push_back(std::make_unique<RepeatCurrencyBuyerVipRule>());
    rules.push_back(std::make_unique<HighDailyEngagementVipRule>());
    // The two tests meet without a gap: 7 days away passes, 6 is killed.
    rules.push_back(std::make_unique<WelcomeBackRule>());
    // Both ends of the window count: 0 and 48 hours after the first purchase pass, 49 is killed. A
    // negative number of hours is turned down by IsEligible alone.
    rules.push_back(std::make_unique<SecondPurchaseLadderRule>());
    // Passes with 1 to 3 days left, both included; 0 and 4 are killed.
    rules.push_back(std::make_unique<VipRenewalRule>());
    return rules;
}

} // namespace Tavrin::OfferEngine::Rules
