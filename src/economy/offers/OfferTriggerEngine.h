#pragma once

#include "economy/offers/OfferEligibilityContext.h"
#include "economy/offers/OfferRule.h"
#include "engine/core/Event.h"
#include "foundation/models/ApiPayloads.h"
#include "foundation/models/UserDataModel.h"
#include "net/auth/IAuthenticatorProxy.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::OfferEngine {

// Decides which special, VIP or free-coins offer to put in front of the player and when. Game events become
// trigger points; the player's facts run through the rules' suppression, kill, eligibility and frequency gates;
// the best survivor that may be shown now waits as a pending offer until the lobby asks for it. Never opens a
// page during an evaluation. Main thread only.
class OfferTriggerEngine {
public:
    struct MatchContext {
        bool IsWinner = false;
        int TableStake = 0;
        int TableTier = -1;
        int PostMatchCoins = 0;
        std::string OpponentCueKey;
        ItemRarity OpponentCueRarity = ItemRarity::Unknown;
        bool PlayerOwnsOpponentCue = false;
    };
    struct ItemContext {
        std::string ItemKey;
        ItemRarity Rarity = ItemRarity::Unknown;
        bool IsOwned = false;
    };
    struct PendingOffer {
        OfferDisplayType DisplayType = OfferDisplayType::SpecialOffer;
        std::string OfferKey;
        bool IsPaid = false;
        std::string PerItemKey;
        OfferCategory Category = OfferCategory::Promotional;
        int Priority = 0;
        bool IsShown = false;
        // The facts the offer was queued on: its gates are checked again on them when it is shown.
        OfferEligibilityContext Facts;
    };

    // Events of pages and services that raise triggers, handed over by whoever owns them (the app shell, the
    // lobby and the offer, shop, inventory and rewards pages). Any may be left out. The offer pages' close events
    // carry the key the page read from OfferContext (empty when it was opened without one).
    struct TriggerSources {
        engine::Event<>* matchResultShown = nullptr;
        engine::Event<>* shopOpened = nullptr;
        engine::Event<const std::string&>* inventoryItemPreviewExited = nullptr;
        engine::Event<const std::string&>* shopItemPreviewExited = nullptr;
        engine::Event<int>* tableEntryFailed = nullptr;
        engine::Event<>* skyRewardsClosed = nullptr;
        engine::Event<const std::string&>* specialOfferClosed = nullptr;
        engine::Event<const std::string&>* vipOfferClosed = nullptr;
        engine::Event<>* lobbyReady = nullptr;
        engine::Event<>* bootstrapComplete = nullptr;
    };

    static constexpr const char* LogTag = "[OfferTriggerEngine]";
    static inline bool VerboseLogging = true;

    // The app's start connects the sources once, before the start-up runs; from then on a sign-in starts the
    // engine if the start-up's sign-in step has not (Initialize subscribes the sources, or at once when it ran).
    // The start-up's sign-in step calls Initialize; the end of the boot sequence raises bootstrapComplete.
    static void ConnectTriggerSources(const TriggerSources& sources);
    static void Initialize();
    static bool IsInitialized() { return _initialized; }
    static bool HasPendingOffer() { return !_pendingOffers.empty(); }
    static bool ShowPendingOffer();
    static const std::vector<PendingOffer>& PendingOffers() { return _pendingOffers; }
    static void TryEvaluateSessionStart();

    // Trigger handlers, subscribed by Initialize.
    static void OnMatchFinished(bool isWinner, const std::string& endCause, const std::string& tableId,
                                const std::string& opponentType);
    static void OnMatchResultShown();
    static void OnUserProfileRecived(const Network::Api::UserDataModel* data);
    static void OnFreeCoinReceived(const Network::Api::GetFreeCoinData* data);
    static void OnShopOpened();
    static void OnItemPreviewExited(const std::string& itemKey);
    static void OnTableEntryFailed(int entryFee);
    static void OnSkyRewardsClosed();
    static void OnOfferClosed(const std::string& shownOfferKey);
    static void OnLobbyReady();
    static void OnBootstrapComplete();
    static void OnUserSignedIn(const Network::Auth::UserPtr& user);
    static void OnUserSignedOut();

    // The rules considered at `point` that pass suppression, kill, eligibility and frequency on these facts, best
    // first (category, then priority).
    static std::vector<const OfferRule*> CollectCandidates(TriggerPoint point, const OfferEligibilityContext& context);

    // The facts of one evaluation.
    static OfferEligibilityContext BuildEligibilityContext(const MatchContext* match, const ItemContext* item);
    static MatchContext BuildMatchContext(bool isWinner, const std::string& tableId, const std::string& opponentType);
    static ItemContext BuildItemContext(const std::string& itemKey);
    static std::optional<std::pair<std::string, int>> DetectTableUnlock(int currentLevel);
    static int GetHoursSinceFirstPurchase();
    static int GetDaysUntilVipExpiry();
    // The daily free-coins slot can be claimed now.
    static bool IsFreeRewardAvailable();
    static bool IsRewardedAdAvailable();
    static int GetRewardedAdCountRemaining();
    static int GetFreeRewardsClaimedToday();
    static int GetConsumableAmountByCategory(const std::string& categoryTag);
    static ItemRarity GetItemRarity(const std::string& itemKey);
    static ItemRarity GetCueRarity(const std::string& cueKey) { return GetItemRarity(cueKey); }
    static bool DoesPlayerOwnItem(const std::string& itemKey);
    static bool DoesPlayerOwnCue(const std::string& cueKey) { return DoesPlayerOwnItem(cueKey); }
    static bool CanClaim(const std::string& lastClaimDate, std::int64_t intervalMs);
    static ItemRarity ParseRarityFromTags(const std::vector<std::string>& tags);

    // Back to a fresh process: not started, no rules, nothing held or pending, no subscriptions (tests).
    static void ResetForTests();

private:
    static void Log(const std::string& message);
    static void Subscribe();
    static void ListenForSignIn();
    static void SubscribeSources();
    static void Evaluate(TriggerPoint point, const MatchContext* match = nullptr, const ItemContext* item = nullptr);
    static bool CheckFrequency(const OfferRule& rule, const OfferEligibilityContext& c);
    static bool PassesGates(const OfferRule& rule, const OfferEligibilityContext& c);
    static const OfferRule* FindRule(const std::string& offerKey);
    static std::string ResolvePerItemKey(const std::string& offerKey, const OfferEligibilityContext& c);
    static std::optional<int> MilestoneOf(const PendingOffer& offer);
    static void RecordLogin();
    static void SortPending(std::vector<PendingOffer>& list);
    static std::vector<std::string> LoadPreviouslyUnlockedTables(bool& stored);
    static void SavePreviouslyUnlockedTables(const std::vector<std::string>& keys);

    static inline std::vector<std::unique_ptr<OfferRule>> _rules;
    static inline bool _initialized = false;
    static inline bool _isEvaluating = false;
    static inline bool _sessionStartEvaluated = false;
    static MatchContext _pendingMatchContext;
    static inline bool _hasPendingMatchContext = false;
    static ItemContext _pendingItemContext;
    static inline bool _hasPendingItemContext = false;
    static inline std::string _lastShownOfferKey;
    static std::vector<PendingOffer> _pendingOffers;
    static inline std::optional<std::set<std::string>> _previouslyUnlockedTables;
    // An unlock found by a detection, kept until the TableUnlocked evaluation has seen it.
    static inline std::optional<std::pair<std::string, int>> _heldTableUnlock;
    // Days since the login before this session's, read before the new login is written.
    static inline int _daysSinceLastLogin = 0;
    static TriggerSources _sources;
    static inline std::vector<std::function<void()>> _unsubscribe;
    static inline bool _sourcesSubscribed = false;
    static inline bool _signInSubscribed = false;
};

} // namespace Tavrin::OfferEngine
