/*
 * Declares a hub with static members only, so game code can report without holding an object and
 * all callers share one set of sinks. Sinks enter through SubscribeAnalytics and must leave
 * through UnSubscribeAnalytics before they die, since only raw pointers are kept. Reports come in
 * two layers: the game operations fix the names and build on the generic reports, and each generic
 * report feeds one tracker event that the sinks' handlers listen to.
 */
#pragma once

#include "economy/analytics/IAnalytics.h"
#include "engine/core/Event.h"

#include <map>
#include <optional>
#include <string>
#include <typeindex>

namespace economy {

// The static fan-out hub: every report goes to each registered sink, at most one sink per concrete type.
class AnalyticsController {
public:
    // A null sink is ignored, and a second sink of a registered type is logged and left out.
    // Nothing is returned, so ask IsSubscribed when it matters which instance got in.
    static void SubscribeAnalytics(IAnalytics* sink);
    static void UnSubscribeAnalytics(IAnalytics* sink);
    static bool IsSubscribed(const IAnalytics* sink);

    // Reports. A failing sink does not stop the others; its failure is logged here and never reaches the caller.
    static void CustomEvent(const std::string& eventName, const std::optional<AnalyticsParameters>& parameters = {});
    static void SetUserProperty(const std::string& propertyName, const std::string& propertyValue);
    static void SetScreenVisit(const std::string& screenName, const std::string& screenClass);
    static void ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                 const std::string& progression02, const std::string& progression03, int score);
    static void DesignEvent(const std::string& eventName, float eventValue);
    // The direction is told by flowType and not by the sign: a cost of 50 goes out as Sink with
    // amount 50, not as -50.
    static void ResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                              const std::string& itemType, const std::string& itemId);

    // Game operations: fixed names on top of the reports. A negative step sends no step part.
    static void Tutorial(ProgressionStatus status, int step, int retryCount);
    static void TutorialComplete(int shotsTaken);
    // endCause is ignored on Start, so it may be empty there.
    static void Match(ProgressionStatus status, const std::string& opponentType, const std::string& tableId,
                      const std::string& endCause);
    static void MatchEntryFee(const std::string& tableId, const std::string& currency, float amount);
    static void MatchPrize(const std::string& tableId, const std::string& currency, float amount);
    // failReason is read on Fail alone, and opponentType is ignored in that case.
    static void MatchMaking(ProgressionStatus status, const std::string& opponentType, const std::string& tableId,
                            const std::string& failReason);
    static void SentenceUsed(const std::string& categoryName, const std::string& currency);
    static void EmojiUsed(const std::string& categoryName, const std::string& currency);
    static void ShopEnter();
    static void AvatarPurchased(const std::string& avatarId, const std::string& currency, float amount);
    static void FramePurchased(const std::string& frameId, const std::string& currency, float amount);
    static void CuePurchased(const std::string& cueId, const std::string& currency, float amount);
    static void SentencesPurchased(const std::string& sentenceId, const std::string& currency, float amount);
    static void EmojiPurchased(const std::string& emojiId, const std::string& currency, float amount);
    static void ItemEquipped(const std::string& itemType, const std::string& itemId);
    static void NameChangePurchased(const std::string& currency, float amount);
    static void UserSignup(const std::string& signupType);
    static void SignupBonus(const std::string& currency, float amount);
    static void RewardClaimed(const std::string& currency, float amount);
    static void FreeCoinReceived(const std::string& currency, float amount, const std::string& itemId);

private:
    // Holds what it takes to undo one subscription. Each id belongs to the tracker that issued it
    // and must go back to that one; the ids share a type, so the compiler does not catch a mix-up.
    struct Registration {
        IAnalytics* sink = nullptr;
        engine::HandlerId event = 0, userProperty = 0, screenVisit = 0, progression = 0, design = 0, resource = 0;
    };

    // The body is in the .cpp, so calls to it belong there too.
    template <class... Params, class... Args> static void Report(engine::Event<Params...>& tracker, Args&&... args);

    // The type key is what limits a class to one sink. An entry stands for live handlers in all
    // the trackers below, so entry and handlers must be added and removed together.
    static inline std::map<std::type_index, Registration> _analyticsServices;
    static inline engine::Event<const std::string&, const std::optional<AnalyticsParameters>&> EventTrackers;
    // Has the same signature as ScreenVisitTracker, so code that swaps the two still compiles.
    static inline engine::Event<const std::string&, const std::string&> UserPropertiesTracker;
    static inline engine::Event<const std::string&, const std::string&> ScreenVisitTracker;
    static inline engine::Event<ProgressionStatus, const std::string&, const std::string&, const std::string&, int>
        ProgressionTrackers;
    static inline engine::Event<const std::string&, float> DesignTrackers;
    static inline engine::Event<ResourceFlowType, const std::string&, float, const std::string&, const std::string&>
        ResourceTrackers;
};

} // namespace economy
