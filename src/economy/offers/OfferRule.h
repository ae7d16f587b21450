#pragma once

#include <optional>
#include <string>

namespace Tavrin::OfferEngine {

struct OfferEligibilityContext;

// The moments at which offers are considered.
enum class TriggerPoint {
    LobbyEntered = 0,
    PostMatchDefeat = 1,
    PostMatchVictory = 2,
    PostMatchSummary = 3,
    LevelUpPopupClosed = 4,
    TableUnlocked = 5,
    ItemPreviewExited = 6,
    ShopEntered = 7,
    RewardClaimed = 8,
    PurchaseCompleted = 9,
    SessionStarted = 10,
    FailedTableEntry = 11,
};

// Orders candidates: higher first.
enum class OfferCategory { Promotional = 0, VIP = 1, Progression = 2, Rescue = 3 };

// The page that shows an offer; a FreeCoins offer is not paid.
enum class OfferDisplayType { SpecialOffer = 0, VIPOffer = 1, FreeCoins = 2 };

const char* ToString(TriggerPoint point);
const char* ToString(OfferCategory category);
const char* ToString(OfferDisplayType type);

// One offer the engine may put in front of the player: when it is considered, how it ranks, which page shows it,
// and two tests over the player's facts. Rules hold no state.
class OfferRule {
public:
    virtual ~OfferRule() = default;
    virtual std::string OfferKey() const = 0;
    virtual TriggerPoint Trigger() const = 0;
    virtual OfferCategory Category() const = 0;
    virtual int Priority() const = 0;
    virtual OfferDisplayType DisplayType() const = 0;
    virtual bool IsEligible(const OfferEligibilityContext& c) const = 0;
    virtual bool IsKilled(const OfferEligibilityContext& c) const = 0;
    // A rule that names one is also considered at that point.
    virtual std::optional<TriggerPoint> SecondaryTrigger() const { return std::nullopt; }
};

} // namespace Tavrin::OfferEngine
