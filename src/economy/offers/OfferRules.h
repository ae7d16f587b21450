/*
 * Declares the concrete offer rules by stamping each class out of one macro, so they share the
 * OfferRule interface and differ here only in name and class constants. The engine calls CreateAll
 * once at start-up, owns the returned objects and from then on sees them only through the base
 * class. Their order in that vector matters, because the engine's stable sort leaves rules of
 * equal category and priority in it.
 */
#pragma once

#include "economy/offers/OfferRule.h"

#include <memory>
#include <vector>

namespace Tavrin::OfferEngine::Rules {

// Coins below which the player is offered a rescue.
inline constexpr int RescueThreshold = 200;

// The constants macro named in the body is replaced when a rule is stamped out, not when this
// macro is defined. Redefining it between uses therefore changes only the classes that follow. The
// macro only declares the overrides: a new rule also needs their definitions and a place in
// CreateAll.
#define POOL_OFFER_RULE(Name)                                                                                          \
    class Name final : public OfferRule {                                                                              \
    public:                                                                                                            \
        std::string OfferKey() const override;                                                                         \
        TriggerPoint Trigger() const override;                                                                         \
        OfferCategory Category() const override;                                                                       \
        int Priority() const override;                                                                                 \
        OfferDisplayType DisplayType() const override;                                                                 \
        bool IsEligible(const OfferEligibilityContext& c) const override;                                              \
        bool IsKilled(const OfferEligibilityContext& c) const override;                                                \
        std::optional<TriggerPoint> SecondaryTrigger() const override;                                                 \
        POOL_OFFER_RULE_CONSTANTS                                                                                      \
    };

#define POOL_OFFER_RULE_CONSTANTS
// Stamped out while the constants macro is empty, so the rules from here to the next #undef carry
// no class constants of their own.
POOL_OFFER_RULE(StarterBundleRule)
POOL_OFFER_RULE(FirstWinProgressionPackRule)
POOL_OFFER_RULE(OpponentCueExposureRule)
POOL_OFFER_RULE(SocialConsumablesDepletionRule)
POOL_OFFER_RULE(TableUnlockMilestoneRule)
POOL_OFFER_RULE(LevelUpMilestoneRule)
POOL_OFFER_RULE(LegendaryFlashDiscountRule)
POOL_OFFER_RULE(AbandonmentAlternativeRule)
POOL_OFFER_RULE(RepeatCurrencyBuyerVipRule)
POOL_OFFER_RULE(HighDailyEngagementVipRule)
POOL_OFFER_RULE(WelcomeBackRule)
POOL_OFFER_RULE(SecondPurchaseLadderRule)
POOL_OFFER_RULE(VipRenewalRule)
#undef POOL_OFFER_RULE_CONSTANTS
#define POOL_OFFER_RULE_CONSTANTS static constexpr int RescueThreshold = Rules::RescueThreshold;
POOL_OFFER_RULE(BankruptcyRescuePaidRule)
POOL_OFFER_RULE(RescueLadderFreeRule)
POOL_OFFER_RULE(RescueLadderAdRule)
#undef POOL_OFFER_RULE_CONSTANTS
// Tiers counted from 1: the test on the 0-based TableTier is >= MinTier - 1.
#define POOL_OFFER_RULE_CONSTANTS                                                                                      \
    static constexpr int RescueThreshold = Rules::RescueThreshold;                                                     \
    static constexpr int MinTier = 3;
POOL_OFFER_RULE(HighStakeLossRecoveryRule)
#undef POOL_OFFER_RULE_CONSTANTS
#undef POOL_OFFER_RULE

// One instance of each rule, in the engine's registration order.
std::vector<std::unique_ptr<OfferRule>> CreateAll();

} // namespace Tavrin::OfferEngine::Rules
