/*
 * Turns game events into offers held for the lobby, with all state static and shared. A handler
 * stores or builds the facts of its event and calls Evaluate, which gathers the rules for that
 * trigger, filters and ranks them, and puts at most one into the pending list. ShowPendingOffer
 * later re-sorts that list, repeats the gates that time can change and hands one entry to the
 * presenter; the page's close event then removes the entry. Evaluations do nothing until
 * Initialize has finished, so it has to run before a trigger can have an effect.
 */
#include "economy/offers/OfferTriggerEngine.h"

#include "base/Format.h"
#include "economy/offers/OfferFrequencyStore.h"
#include "economy/offers/OfferPresenter.h"
#include "economy/offers/OfferRules.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "match/view/PoolGameView.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"

#include <algorithm>
#include <limits>

namespace Tavrin::OfferEngine {

using Store = OfferFrequencyStore;
using Network::Api::APIListener;
using Network::Auth::Authenticator;

namespace {

// Runs a handler and keeps a way to remove it.
template <class E, class F> std::function<void()> Listen(E& event, F&& handler) {
    // The value Subscribe returns goes straight into Remover, and the function that comes back is
    // what ResetForTests later calls to detach the handler.
    return event.Remover(event.Subscribe(std::forward<F>(handler)));
}

} // namespace

// The two contexts mean something only while their _hasPending flags are set: sign-out and reset
// lower the flags and leave the old values in place.
OfferTriggerEngine::MatchContext OfferTriggerEngine::_pendingMatchContext;
OfferTriggerEngine::ItemContext OfferTriggerEngine::_pendingItemContext;
std::vector<OfferTriggerEngine::PendingOffer> OfferTriggerEngine::_pendingOffers;
OfferTriggerEngine::TriggerSources OfferTriggerEngine::_sources;

void OfferTriggerEngine::Log(const std::string& message) {
    if (VerboseLogging) {
        engine::Log::Info(std::string(LogTag) + " " + message);
    }
}

void OfferTriggerEngine::Initialize() {
    // A second pass would subscribe the handlers again, and each event would then be counted and
    // evaluated twice.
    if (_initialized) {
        Log("Already initialized — skipping.");
        return;
    }
    _rules = Rules::CreateAll();
    Subscribe();
    // The store is loaded before RecordLogin, which reads the previous login date from it and then
    // overwrites that date.
    Store::Load();
    Store::LogSessionStart();
    Store::ResetSessionCounters();
    RecordLogin();
    // Set last, so an event that arrives during the steps above finds Evaluate still closed.
    _initialized = true;
    Log(base::Format("Initialized with {0} rules.", _rules.size()));
}

void OfferTriggerEngine::Subscribe() {
    _unsubscribe.push_back(Listen(match::PoolGameView::OnMatchFinished, &OnMatchFinished));
    _unsubscribe.push_back(Listen(APIListener::OnUserProfileRecived, &OnUserProfileRecived));
    _unsubscribe.push_back(Listen(APIListener::OnFreeCoinReceived, &OnFreeCoinReceived));
    ListenForSignIn();
    _unsubscribe.push_back(Listen(Authenticator::OnUserSignedOut, &OnUserSignedOut));
    // A page that did not open was never shown: its entry may be shown again.
    _unsubscribe.push_back(Listen(OfferPresenter::OnShowFailed, [](const std::string& key) {
        // Clearing the flag is enough for a retry, since the entry stays in the list and
        // ShowPendingOffer passes over only those marked as shown. Keys are unique in the list, so
        // the search can stop at the first match.
        for (PendingOffer& p : _pendingOffers) {
            if (p.OfferKey == key && p.IsShown) {
                p.IsShown = false;
                break;
            }
        }
    }));
    SubscribeSources();
}

void OfferTriggerEngine::ListenForSignIn() {
    // Both ConnectTriggerSources and Subscribe come through here. Without the flag a sign-in would
    // run its handler twice and log two session starts.
    if (!_signInSubscribed) {
        _signInSubscribed = true;
        _unsubscribe.push_back(Listen(Authenticator::OnUserSignedIn, &OnUserSignedIn));
    }
}

void OfferTriggerEngine::ConnectTriggerSources(const TriggerSources& sources) {
    ListenForSignIn(); // a sign-in before the start-up's own starts the engine
    _sources = sources;
    // Initialize may already have run with no sources, which subscribes nothing but still raises
    // this flag. Lowering it lets the call below attach the real ones.
    _sourcesSubscribed = false;
    if (_initialized) {
        SubscribeSources();
    }
}

void OfferTriggerEngine::SubscribeSources() {
    if (_sourcesSubscribed) {
        return;
    }
    _sourcesSubscribed = true;
    const TriggerSources& s = _sources;
    // Generic in both arguments because the sources have different event signatures. A source left
    // null is skipped, and its trigger is simply never raised from there.
    auto add = [](auto* event, auto handler) {
        if (event) {
            _unsubscribe.push_back(Listen(*event, handler));
        }
    };
    add(s.matchResultShown, &OnMatchResultShown);
    add(s.shopOpened, &OnShopOpened);
    add(s.inventoryItemPreviewExited, &OnItemPreviewExited);
    add(s.shopItemPreviewExited, &OnItemPreviewExited);
    add(s.tableEntryFailed, &OnTableEntryFailed);
    add(s.skyRewardsClosed, &OnSkyRewardsClosed);
    add(s.specialOfferClosed, &OnOfferClosed);
    add(s.vipOfferClosed, &OnOfferClosed);
    add(s.lobbyReady, &OnLobbyReady);
    add(s.bootstrapComplete, &OnBootstrapComplete);
}

void OfferTriggerEngine::RecordLogin() {
    // The stored date is the previous login's only until it is overwritten here.
    _daysSinceLastLogin = std::max(_daysSinceLastLogin, Store::GetDaysSinceLastLogin());
    Store::UpdateLastLoginDate();
}

// Triggers.

void OfferTriggerEngine::OnMatchFinished(bool isWinner, const std::string& endCause, const std::string& tableId,
                                         const std::string& opponentType) {
    Log(base::Format("Match finished — winner={0}, endCause={1}, table={2}, opponent={3}.",
                     isWinner ? "True" : "False", endCause, tableId, opponentType));
    // The facts are fixed when the match ends, but no offer is evaluated until the result is on
    // screen. The context waits here for OnMatchResultShown.
    _pendingMatchContext = BuildMatchContext(isWinner, tableId, opponentType);
    _hasPendingMatchContext = true;
    Store::RecordMatchCompleted();
}

void OfferTriggerEngine::OnMatchResultShown() {
    if (!_hasPendingMatchContext) {
        Log("Match result shown but no pending match context — skipping evaluation.");
        return;
    }
    Log("Match result shown — evaluating post-match triggers.");
    // Copied and released before evaluating, so a result screen raised again for the same match
    // finds nothing to evaluate.
    const MatchContext match = _pendingMatchContext;
    _hasPendingMatchContext = false;
    // One match leads to two evaluations on the same facts, so it can queue two different offers:
    // one for the win or defeat and one for the summary.
    Evaluate(match.IsWinner ? TriggerPoint::PostMatchVictory : TriggerPoint::PostMatchDefeat, &match);
    Evaluate(TriggerPoint::PostMatchSummary, &match);
}

void OfferTriggerEngine::OnUserProfileRecived(const Network::Api::UserDataModel*) {
    // The profile data itself is not used. Its arrival counts as entering the lobby only when the
    // active scene is the main menu, as profiles can also arrive elsewhere.
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    if (scene && scene->Name() == "MainMenu") {
        Log("Profile received in lobby context — evaluating LobbyEntered triggers.");
        Evaluate(TriggerPoint::LobbyEntered);
    } else {
        Log("Profile received outside lobby context — LobbyEntered evaluation skipped.");
    }
}

void OfferTriggerEngine::OnFreeCoinReceived(const Network::Api::GetFreeCoinData*) {
    Log("Free coin reward claimed — evaluating RewardClaimed triggers.");
    Evaluate(TriggerPoint::RewardClaimed);
}

void OfferTriggerEngine::OnShopOpened() {
    Log("Shop opened — evaluating ShopEntered triggers.");
    if (_hasPendingItemContext) {
        // The item serves one shop visit only: the first opening after a preview is evaluated with
        // it, the next one without.
        const ItemContext item = _pendingItemContext;
        _hasPendingItemContext = false;
        Evaluate(TriggerPoint::ShopEntered, nullptr, &item);
    } else {
        Evaluate(TriggerPoint::ShopEntered);
    }
}

void OfferTriggerEngine::OnItemPreviewExited(const std::string& itemKey) {
    if (itemKey.empty()) {
        return;
    }
    Log("Item preview exited — itemKey=" + itemKey + ".");
    Store::LogItemView(itemKey);
    _pendingItemContext = BuildItemContext(itemKey);
    // The item is used twice: at once for the preview trigger below, and again by the next
    // OnShopOpened.
    _hasPendingItemContext = true;
    const ItemContext item = _pendingItemContext;
    Evaluate(TriggerPoint::ItemPreviewExited, nullptr, &item);
}

void OfferTriggerEngine::OnTableEntryFailed(int entryFee) {
    Log(base::Format("Table entry failed (entryFee={0}) — evaluating FailedTableEntry triggers.", entryFee));
    Evaluate(TriggerPoint::FailedTableEntry);
}

void OfferTriggerEngine::OnSkyRewardsClosed() {
    Log("SkyRewards closed — evaluating LevelUpPopupClosed and TableUnlocked triggers.");
    // The order matters. An unlock detected while building the facts for the first evaluation is
    // held, and the second evaluation is the one that uses it up.
    Evaluate(TriggerPoint::LevelUpPopupClosed);
    Evaluate(TriggerPoint::TableUnlocked);
}

void OfferTriggerEngine::OnOfferClosed(const std::string& shownOfferKey) {
    // Counted against the offer the page showed, not the one queued last.
    if (shownOfferKey.empty()) {
        Log("Offer dialog closed but no last-shown offer key — dismiss not tracked.");
        return;
    }
    // The dismissal is recorded even when the offer is no longer in the pending list, so the
    // store's count does not depend on how the page came to be opened.
    Store::RecordDismiss(shownOfferKey);
    Log("Offer '" + shownOfferKey + "' dismissed (dismiss count incremented).");
    auto it = std::find_if(_pendingOffers.begin(), _pendingOffers.end(),
                           [&](const PendingOffer& p) { return p.OfferKey == shownOfferKey; });
    if (it != _pendingOffers.end()) {
        _pendingOffers.erase(it);
        Log(base::Format("Offer '{0}' removed from pending list (dialog closed). {1} remaining.", shownOfferKey,
                         _pendingOffers.size()));
    }
    if (_lastShownOfferKey == shownOfferKey) {
        _lastShownOfferKey.clear();
    }
}

void OfferTriggerEngine::OnLobbyReady() {
    Log(base::Format("Lobby ready — pending offers: {0} (display handled by MainMenuController).",
                     _pendingOffers.size()));
}

void OfferTriggerEngine::OnBootstrapComplete() {
    Log("Bootstrap complete — evaluating session-start triggers.");
    TryEvaluateSessionStart();
}

void OfferTriggerEngine::OnUserSignedIn(const Network::Auth::UserPtr& user) {
    Log("User signed in (userId=" + (user && user->UserId ? *user->UserId : std::string("null")) + ").");
    // Initialize logs the session start and records the login itself, so exactly one of the two
    // branches does it for a given sign-in.
    if (_initialized) {
        Store::LogSessionStart();
        RecordLogin();
    } else {
        Log("Engine not initialized — initializing now (late sign-in path).");
        Initialize();
    }
}

void OfferTriggerEngine::OnUserSignedOut() {
    Log("User signed out — clearing frequency store and pending state.");
    // Only the player's data goes. Rules and subscriptions stay, so the next sign-in takes the
    // already initialized branch. The day count must return to 0, or RecordLogin's maximum would
    // carry this player's gap over to the next one.
    Store::Clear();
    _hasPendingMatchContext = false;
    _hasPendingItemContext = false;
    _pendingOffers.clear();
    _lastShownOfferKey.clear();
    _heldTableUnlock.reset();
    _daysSinceLastLogin = 0;
}

void OfferTriggerEngine::TryEvaluateSessionStart() {
    if (_sessionStartEvaluated) {
        return;
    }
    // Tested before the flag below is set, so a call that comes too early does not use up the
    // single session-start evaluation.
    if (!_initialized) {
        Log("TryEvaluateSessionStart — engine not initialized yet; deferring.");
        return;
    }
    _sessionStartEvaluated = true;
    Log("TryEvaluateSessionStart — evaluating SessionStarted.");
    Evaluate(TriggerPoint::SessionStarted);
}

// Evaluation.

bool OfferTriggerEngine::CheckFrequency(const OfferRule& rule, const OfferEligibilityContext& c) {
    // Limits are chosen by key, and a key not listed below passes without one. Hours are whole
    // numbers, so "hours > 23" turns down 23 and accepts 24.
    const std::string key = rule.OfferKey();
    const int hours = Store::HoursSinceLastShown(key);
    if (key == "OFFER_STARTER_01") {
        // At most once a session and three times in seven days: a count of 2 still passes, 3 does
        // not.
        return Store::GetShownCountSession(key) == 0 && Store::GetShownCount7d(key) < 3;
    }
    if (key == "OFFER_BANKRUPTCY_PAID" || key == "OFFER_VIP_RENEWAL") {
        return hours > 23;
    }
    if (key == "RESCUE_LADDER_FREE") {
        return hours > 5;
    }
    if (key == "RESCUE_LADDER_AD") {
        return hours > 0;
    }
    if (key == "OFFER_HIGH_STAKE_RECOVERY" || key == "OFFER_WELCOME_BACK") {
        return hours > 47;
    }
    if (key == "OFFER_FIRST_WIN") {
        return Store::GetShownCountEver(key) == 0;
    }
    if (key == "OFFER_OPPONENT_CUE_MATCH") {
        // Two showings fit into seven days, but not for the same cue. With no cue known, only the
        // weekly count applies.
        return Store::GetShownCount7d(key) <= 1 &&
               (c.OpponentCueKey.empty() || !Store::WasShownForItem(key, c.OpponentCueKey));
    }
    if (key == "OFFER_SOCIAL_REFILL_VIP") {
        return Store::GetShownCountSession(key) == 0;
    }
    if (key == "OFFER_TABLE_UNLOCK_BUNDLE") {
        // Tiers start at 0 and a negative value means no new unlock. A tier already offered is
        // refused for good; otherwise 48 hours must have passed since the last showing, whatever
        // its tier.
        if (c.NewlyUnlockedTableTier >= 0 && Store::WasShownForMilestone(key, c.NewlyUnlockedTableTier)) {
            return false;
        }
        return hours > 47;
    }
    if (key == "OFFER_LEVELUP_MILESTONE") {
        return !Store::WasShownForMilestone(key, c.Level);
    }
    if (key == "OFFER_FLASH_LEGENDARY") {
        return c.LastViewedItemKey.empty() || !Store::WasShownForItem(key, c.LastViewedItemKey);
    }
    if (key == "OFFER_ABANDONMENT_ALTERNATIVE") {
        // The wait is 336 hours, or 14 days, and runs separately for each item, so viewing another
        // item can bring the offer back sooner.
        return c.LastViewedItemKey.empty() || Store::HoursSinceShownForItem(key, c.LastViewedItemKey) >= 336;
    }
    if (key == "OFFER_VIP_UPSELL_BUYER") {
        return hours > 167;
    }
    if (key == "OFFER_VIP_HIGH_ENGAGEMENT") {
        return hours > 119;
    }
    if (key == "OFFER_SECOND_PURCHASE_LADDER") {
        // Open only between the first and second purchase. One purchase made 48 hours ago with the
        // last showing 4 hours ago passes; 49 hours or a showing 3 hours ago does not.
        return c.TotalPurchases == 1 && c.HoursSinceFirstPurchase <= 48 && hours > 3;
    }
    return true;
}

bool OfferTriggerEngine::PassesGates(const OfferRule& rule, const OfferEligibilityContext& c) {
    const std::string key = rule.OfferKey();
    if (Store::IsSuppressed(key)) {
        Log("Rule '" + key + "' is suppressed — skipping.");
        return false;
    }
    if (rule.IsKilled(c)) {
        Log("Rule '" + key + "' killed — skipping.");
        return false;
    }
    // Failing here leaves no log line, unlike the two gates above.
    return rule.IsEligible(c) && CheckFrequency(rule, c);
}

std::string OfferTriggerEngine::ResolvePerItemKey(const std::string& offerKey, const OfferEligibilityContext& c) {
    // These must be the same facts that CheckFrequency looks up per item. If the two differed, the
    // limit would be tested on one item while another was passed to the presenter.
    if (offerKey == "OFFER_OPPONENT_CUE_MATCH") {
        return c.OpponentCueKey;
    }
    if (offerKey == "OFFER_FLASH_LEGENDARY" || offerKey == "OFFER_ABANDONMENT_ALTERNATIVE") {
        return c.LastViewedItemKey;
    }
    return {};
}

std::optional<int> OfferTriggerEngine::MilestoneOf(const PendingOffer& offer) {
    // Read from the facts stored with the offer, not from the player's present state: an offer
    // queued at level 10 and shown at level 11 still reports 10.
    if (offer.OfferKey == "OFFER_LEVELUP_MILESTONE") {
        return offer.Facts.Level;
    }
    if (offer.OfferKey == "OFFER_TABLE_UNLOCK_BUNDLE" && offer.Facts.NewlyUnlockedTableTier >= 0) {
        return offer.Facts.NewlyUnlockedTableTier;
    }
    return std::nullopt;
}

const OfferRule* OfferTriggerEngine::FindRule(const std::string& offerKey) {
    for (const auto& rule : _rules) {
        if (rule->OfferKey() == offerKey) {
            // The pointer is borrowed from _rules and is valid until that list is cleared.
            return rule.get();
        }
    }
    return nullptr;
}

void OfferTriggerEngine::SortPending(std::vector<PendingOffer>& list) {
    // Category decides first and priority only within it, higher values leading in both. Equal
    // entries keep their order in the list.
    std::stable_sort(list.begin(), list.end(), [](const PendingOffer& a, const PendingOffer& b) {
        if (a.Category != b.Category) {
            return a.Category > b.Category;
        }
        return a.Priority > b.Priority;
    });
}

std::vector<const OfferRule*> OfferTriggerEngine::CollectCandidates(TriggerPoint point,
                                                                    const OfferEligibilityContext& context) {
    std::vector<const OfferRule*> candidates;
    for (const auto& rule : _rules) {
        const std::optional<TriggerPoint> secondary = rule->SecondaryTrigger();
        // The trigger is compared first, so gates run, and log, only for rules that belong to this
        // point. A rule whose two triggers are the same is still added once.
        if ((rule->Trigger() == point || (secondary && *secondary == point)) && PassesGates(*rule, context)) {
            candidates.push_back(rule.get());
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const OfferRule* a, const OfferRule* b) {
        if (a->Category() != b->Category()) {
            return a->Category() > b->Category();
        }
        return a->Priority() > b->Priority();
    });
    return candidates;
}

void OfferTriggerEngine::Evaluate(TriggerPoint point, const MatchContext* match, const ItemContext* item) {
    // A trigger raised from inside an evaluation is dropped, not queued for later.
    if (!_initialized || _isEvaluating) {
        return;
    }
    // The destructor lowers the flag on each way out, including the early returns; a flag left set
    // would block later evaluations.
    struct Guard {
        Guard() { _isEvaluating = true; }
        ~Guard() { _isEvaluating = false; }
    } guard;
    const char* pointName = ToString(point);
    Log(base::Format("Evaluating trigger {0}...", pointName));
    // Built before the held unlock is cleared below, since these facts are where the unlock has to
    // appear.
    const OfferEligibilityContext context = BuildEligibilityContext(match, item);
    if (point == TriggerPoint::TableUnlocked) {
        _heldTableUnlock.reset(); // this evaluation is the one the unlock was kept for
    }

    const std::vector<const OfferRule*> candidates = CollectCandidates(point, context);
    if (candidates.empty()) {
        Log(base::Format("No eligible offers for {0}.", pointName));
        return;
    }
    Log(base::Format("{0} eligible candidate(s) for {1}.", candidates.size(), pointName));
    for (const OfferRule* rule : candidates) {
        const std::string key = rule->OfferKey();
        const bool paid = rule->DisplayType() != OfferDisplayType::FreeCoins;
        // Skips to the next candidate instead of giving up: with a paid offer ranked first and
        // free coins second, an active cooldown lets the free coins be queued.
        if (paid && !Store::IsGlobalPaidCooldownElapsed()) {
            engine::Log::Info(std::string(LogTag) + " Global paid cooldown active — skipping paid offer '" + key + "'.");
            continue;
        }
        if (OfferPresenter::IsOfferDialogVisible(rule->DisplayType())) {
            Log("Dialog for '" + key + "' already visible — skipping.");
            continue;
        }
        // Filled by position, so the values must follow the field order of PendingOffer; the lone
        // false is IsShown. The facts are copied because the entry outlives this evaluation.
        PendingOffer offer{rule->DisplayType(), key,   paid,  ResolvePerItemKey(key, context), rule->Category(),
                           rule->Priority(),    false, context};
        // One entry per key: a second queuing refreshes the first instead of adding a copy.
        auto same = std::find_if(_pendingOffers.begin(), _pendingOffers.end(),
                                 [&](const PendingOffer& p) { return p.OfferKey == key; });
        // Replacing also resets IsShown, so an entry already shown but not yet closed becomes
        // showable again.
        if (same != _pendingOffers.end()) {
            *same = std::move(offer);
        } else {
            _pendingOffers.push_back(std::move(offer));
        }
        Log(base::Format("Offer '{0}' held as pending ({1} total) for trigger {2}.", key, _pendingOffers.size(),
                         pointName));
        // Set when an offer is queued, before any page has opened.
        _lastShownOfferKey = key;
        return;
    }
    Log(base::Format("All eligible offers for {0} were blocked by cooldown/dialog visibility.", pointName));
}

bool OfferTriggerEngine::ShowPendingOffer() {
    if (_pendingOffers.empty() || !_initialized) {
        return false;
    }
    // Entries come from separate evaluations, each ranked only within itself, so the list is put
    // in order across them here.
    SortPending(_pendingOffers);
    // The index moves on only past entries that are kept, because an erase shifts the next one
    // into the same position.
    for (size_t i = 0; i < _pendingOffers.size();) {
        PendingOffer& p = _pendingOffers[i];
        if (p.IsShown) {
            ++i;
            continue;
        }
        // What happened since it was queued (another showing, a dismissal) may rule it out now.
        const OfferRule* rule = FindRule(p.OfferKey);
        // Kill and eligibility are not repeated. The frequency test combines the stored facts with
        // the store's present counts: a RESCUE_LADDER_AD shown less than an hour ago reads 0 hours
        // and is discarded.
        if (Store::IsSuppressed(p.OfferKey) || (rule && !CheckFrequency(*rule, p.Facts))) {
            Log("ShowPendingOffer — '" + p.OfferKey + "' no longer passes its gates, discarding.");
            _pendingOffers.erase(_pendingOffers.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (OfferPresenter::IsOfferDialogVisible(p.DisplayType)) {
            Log("ShowPendingOffer — dialog for '" + p.OfferKey + "' already visible, marking as shown.");
            // Nothing is opened for this entry, but it counts as shown and stays listed until a
            // close event with its key removes it.
            p.IsShown = true;
            ++i;
            continue;
        }
        // The cooldown may have started after the offer was queued. A paid offer it blocks is
        // dropped below, not kept waiting, and the search goes on to the next entry.
        if (!p.IsPaid || Store::IsGlobalPaidCooldownElapsed()) {
            p.IsShown = true;
            Log(base::Format("ShowPendingOffer — showing '{0}' via {1} ({2} total, marked as shown).", p.OfferKey,
                             ToString(p.DisplayType), _pendingOffers.size()));
            // A copy, because p refers into the list and a handler run during Show could change
            // that list. IsShown is set beforehand for a similar reason: set afterwards, it would
            // overwrite a failure reported during the call.
            const PendingOffer shown = p;
            OfferPresenter::Show(shown.DisplayType, shown.OfferKey, shown.IsPaid, shown.PerItemKey, MilestoneOf(shown));
            return true;
        }
        Log("ShowPendingOffer — global paid cooldown active, discarding '" + p.OfferKey + "'.");
        _pendingOffers.erase(_pendingOffers.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return false;
}

void OfferTriggerEngine::ResetForTests() {
    // Handlers are detached before the state goes. The subscription flags further down must fall
    // as well, or the next start would take the handlers for attached and skip them.
    for (auto& remove : _unsubscribe) {
        remove();
    }
    _unsubscribe.clear();
    _rules.clear();
    _initialized = false;
    _isEvaluating = false;
    _sessionStartEvaluated = false;
    _hasPendingMatchContext = false;
    _hasPendingItemContext = false;
    _lastShownOfferKey.clear();
    _pendingOffers.clear();
    _previouslyUnlockedTables.reset();
    _heldTableUnlock.reset();
    _daysSinceLastLogin = 0;
    _sources = TriggerSources{};
    _sourcesSubscribed = false;
    _signInSubscribed = false;
    Store::ResetForTests();
    OfferPresenter::Reset();
}

} // namespace Tavrin::OfferEngine
