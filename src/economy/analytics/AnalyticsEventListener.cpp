/*
 * Listens to events of the user interface, the match and the network layer and turns them into
 * calls on AnalyticsController. On Awake the surviving instance binds its built-in events and then
 * the sources registered through AddSource; a source added later is bound at once. Each binding
 * yields a remover, and OnDestroy runs them so that no event calls a dead listener. The handlers
 * filter out what should not count, such as returning users or refused sends, and look up fees and
 * prizes in the local table settings.
 */
#include "economy/analytics/AnalyticsEventListener.h"

#include "economy/analytics/AnalyticsController.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "foundation/models/UserDataModel.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/ui/IUserInterface.h"
#include "foundation/ui/UIController.h"
#include "match/view/PoolGameView.h"
#include "net/api/APIListener.h"

#include <map>
#include <optional>

namespace economy {

namespace Api = Tavrin::Network::Api;
using Zolt::UI::Controller::IUserInterface;
using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;

namespace {

// A function-local static is built on first use, so a source file may call AddSource from a static
// initialiser, whatever order the files are initialised in.
std::vector<AnalyticsEventListener::Source>& Sources() {
    static std::vector<AnalyticsEventListener::Source> sources;
    return sources;
}

// The table settings row of a table key; none without settings, key or match.
std::optional<Api::TableItem> FindTable(const std::string& tableKey) {
    // A table that is not found is no error to the callers: they still report the match and leave
    // out the fee or prize.
    if (tableKey.empty()) {
        return std::nullopt;
    }
    if (auto tables = foundation::LocalDB::Queries::Settings::GetTableSettings()) {
        for (const auto& table : *tables) {
            if (table.key == tableKey) {
                // Returned as a copy, so the caller does not depend on the settings list staying
                // alive.
                return table;
            }
        }
    }
    return std::nullopt;
}

void Say(const std::string& text) {
    engine::Log::Info("[Analytics] " + text);
}

// Accounts whose sign-up was reported, so that a later sign-in of the same account is not a new one.
std::string SignupKey(const std::string& userId) {
    return "analytics_signup_reported_" + userId;
}

} // namespace

// The source is kept even when it is bound right away, since a later instance binds from the list
// again. The list takes a copy and not a move, because source is still needed for the Bind below.
void AnalyticsEventListener::AddSource(Source source) {
    Sources().push_back(source);
    if (_instance) {
        _instance->Bind(source);
    }
}

// Awake is what sets _instance, so the return value relies on AddComponent having run it. Further
// calls give back the same listener.
AnalyticsEventListener* AnalyticsEventListener::EnsureCreated() {
    if (!_instance) {
        auto* object = engine::GameObject::Create("[AnalyticsEventListener]");
        engine::GameObject::DontDestroyOnLoad(object);
        object->AddComponent<AnalyticsEventListener>();
    }
    return _instance;
}

// A duplicate destroys its object and leaves before it binds anything; if it went on, each game
// event would be reported twice.
void AnalyticsEventListener::Awake() {
    if (_instance && _instance != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
    using L = AnalyticsEventListener;
    // These events are known to this file and bound directly; handlers such as OnShopOpened are
    // hooked up through Sources() instead, which keeps the headers of those pages out of here.
    Bind(Follow(UIController::onDialogOpen, &L::OnDialogOpened));
    Bind(Follow(match::PoolGameView::OnMatchStarted, &L::OnMatchStarted));
    Bind(Follow(match::PoolGameView::OnMatchFinished, &L::OnMatchFinished));
    Bind(Follow(Api::APIListener::OnSignupAsGuest, &L::OnSignup));
    // Guest sign-up and mobile sign-in share one handler, so OnSignup has to tell new accounts
    // from returning ones itself.
    Bind(Follow(Api::APIListener::OnVerifySigninByMobile, &L::OnSignup));
    for (const auto& source : Sources()) {
        Bind(source);
    }
}

// A refused duplicate stops at the first check, so its destruction leaves the live instance's
// pointer alone.
void AnalyticsEventListener::OnDestroy() {
    if (_instance != this) {
        return;
    }
    // The handlers made by Follow hold a reference to this listener, so they must be removed
    // before it goes away.
    for (auto& remove : removers_) {
        remove();
    }
    removers_.clear();
    // Lets EnsureCreated build a new listener, which then binds everything afresh.
    _instance = nullptr;
}

// A source may return an empty function; it is not stored, so OnDestroy can call each entry
// without a check.
void AnalyticsEventListener::Bind(const Source& source) {
    if (auto remover = source(*this)) {
        removers_.push_back(std::move(remover));
    }
}

void AnalyticsEventListener::OnDialogOpened(IUserInterface* page) {
    if (!page || page->PageName().empty()) {
        return;
    }
    const std::string& name = page->PageName();
    // These two popups are not counted as screens, and a page with SHOW_PREVIOUS is left out
    // whatever its name.
    if (name == "OkPopup" || name == "YesNoPopup" || page->ShowType() == UIShowType::SHOW_PREVIOUS) {
        return;
    }
    Say("Screen Visit — " + name);
    // A page has one name, so it serves as both screen name and screen class.
    AnalyticsController::SetScreenVisit(name, name);
}

void AnalyticsEventListener::OnTutorialStepCompleted(hud::TutorialStep step, int tries) {
    const int number = static_cast<int>(step);
    // Only steps 1 to 4 are sent one by one: step 3 after 2 tries sends "Step03" with score 2.
    // Complete goes out as the end of the whole tutorial, and any other step is only logged. The
    // log shows 0 for whatever lies outside the range.
    const bool reported = number >= 1 && number <= 4;
    Say(engine::Format("Tutorial step {0} completed (tries={1})", reported ? number : 0, tries));
    if (reported) {
        AnalyticsController::Tutorial(ProgressionStatus::Complete, number, tries);
    } else if (step == hud::TutorialStep::Complete) {
        AnalyticsController::TutorialComplete(tries);
    }
}

// Sends up to two reports: the start of the match, then the fee if the table is known and costs
// something. With entryFee 0 the start goes out alone.
void AnalyticsEventListener::OnMatchStarted(const std::string& tableKey, const std::string& opponent) {
    Say("Match Start — table=" + tableKey + ", opponent=" + opponent);
    AnalyticsController::Match(ProgressionStatus::Start, opponent, tableKey, {});
    auto table = FindTable(tableKey);
    if (table && table->entryFee > 0) {
        Say(engine::Format("MatchEntryFee (Sink) — table={0}, currency=Coin, amount={1}", tableKey, table->entryFee));
        AnalyticsController::MatchEntryFee(tableKey, "COIN", static_cast<float>(table->entryFee));
    }
}

// A win on a table with a prize of 200 sends Match Complete and then a Source of 200 COIN. A loss
// sends Match Fail alone, as the entry fee was already reported at the start.
void AnalyticsEventListener::OnMatchFinished(bool isWinner, const std::string& endCause, const std::string& tableKey,
                                             const std::string& opponent) {
    const auto status = isWinner ? ProgressionStatus::Complete : ProgressionStatus::Fail;
    Say(engine::Format("Match Finish — status={0}, table={1}, opponent={2}, endCause={3}", ToString(status), tableKey,
                       opponent, endCause));
    AnalyticsController::Match(status, opponent, tableKey, endCause);
    if (!isWinner) {
        return;
    }
    auto table = FindTable(tableKey);
    if (table && table->winnerPrize > 0) {
        Say(engine::Format("MatchPrize (Source) — table={0}, currency=Coin, amount={1}", tableKey, table->winnerPrize));
        AnalyticsController::MatchPrize(tableKey, "COIN", static_cast<float>(table->winnerPrize));
    }
}

// The opponent is not known yet, so that part stays empty until OnOpponentFound sends "Bot" or
// "Player".
void AnalyticsEventListener::OnMatchmakingStarted(const std::string& tableKey) {
    Say("MatchMaking Start — table=" + tableKey);
    AnalyticsController::MatchMaking(ProgressionStatus::Start, {}, tableKey, {});
}

void AnalyticsEventListener::OnOpponentFound(bool isBot, const std::string& tableKey) {
    const std::string kind = isBot ? "Bot" : "Player";
    Say("MatchMaking Complete — opponent=" + kind + ", table=" + tableKey);
    AnalyticsController::MatchMaking(ProgressionStatus::Complete, kind, tableKey, {});
}

void AnalyticsEventListener::OnMatchmakingFailed(const std::string& tableKey, const std::string& reason) {
    Say("MatchMaking Fail — table=" + tableKey + ", reason=" + reason);
    AnalyticsController::MatchMaking(ProgressionStatus::Fail, {}, tableKey, reason);
}

// A cancel is sent as Skip, which keeps it apart from the failures, and it carries no reason.
void AnalyticsEventListener::OnMatchmakingCanceled(const std::string& tableKey) {
    Say("MatchMaking Skip (canceled) — table=" + tableKey);
    AnalyticsController::MatchMaking(ProgressionStatus::Skip, {}, tableKey, {});
}

void AnalyticsEventListener::OnInteractionSent(bool isSentence, const std::string& packId, const std::string& currency,
                                               bool accepted) {
    const char* kind = isSentence ? "Sentence" : "Emoji";
    if (!accepted) {
        Say(engine::Format("{0} not sent — pack={1}", kind, packId));
        return;
    }
    // Sending an emote uses one of the pack's consumables; the event's currency is what the pack was bought with.
    const std::string& spent = isSentence ? currency : packId;
    Say(engine::Format("{0} Used (Sink) — pack={1}, currency={2}", kind, packId, spent));
    if (isSentence) {
        AnalyticsController::SentenceUsed(packId, spent);
    } else {
        // For an emote the pack id is both currency and item: pack "p1" goes out as a Sink of 1
        // "p1" for item "p1", and the currency argument is not used.
        AnalyticsController::EmojiUsed(packId, spent);
    }
}

void AnalyticsEventListener::OnShopOpened() {
    Say("Shop Enter");
    AnalyticsController::ShopEnter();
}

void AnalyticsEventListener::OnInventoryItemPurchased(const std::string& itemType, const std::string& itemId,
                                                      const std::string& currency, float amount) {
    Say(engine::Format("Inventory Item Purchased (Sink) — type={0}, item={1}, currency={2}, amount={3}", itemType,
                       itemId, currency, amount));
    using Purchase = void (*)(const std::string&, const std::string&, float);
    // Works because the five purchase reports share one signature, so a new kind of item needs one
    // entry here. The keys must match the callers' spelling exactly; a type that is not listed has
    // been logged above and is not reported.
    static const std::map<std::string, Purchase> byType{{"Avatar", &AnalyticsController::AvatarPurchased},
                                                        {"Frame", &AnalyticsController::FramePurchased},
                                                        {"Cue", &AnalyticsController::CuePurchased},
                                                        {"Sentence", &AnalyticsController::SentencesPurchased},
                                                        {"Emote", &AnalyticsController::EmojiPurchased}};
    if (auto it = byType.find(itemType); it != byType.end()) {
        it->second(itemId, currency, amount);
    }
}

void AnalyticsEventListener::OnItemEquipped(const std::string& itemType, const std::string& itemId) {
    Say("Item Equipped — type=" + itemType + ", item=" + itemId);
    AnalyticsController::ItemEquipped(itemType, itemId);
}

void AnalyticsEventListener::OnNameChangedWithCurrency(const std::string& currency, float amount) {
    // Logged ahead of the amount check in NameChangePurchased, so a free change shows up in the
    // log but sends no report.
    Say(engine::Format("Name Change Purchased (Sink) — currency={0}, amount={1}", currency, amount));
    AnalyticsController::NameChangePurchased(currency, amount);
}

void AnalyticsEventListener::OnSignup(const Api::UserDataModel* record) {
    // Without stats a new account cannot be told from an old one, so nothing is reported.
    if (!record || !record->stats) {
        return;
    }
    const auto& stats = *record->stats;
    // Any match on record marks a returning account, even where no sign-up mark is stored for it.
    if (stats.matchTotalCount != 0) {
        Say("Signup Bonus skipped — returning user signing in");
        return;
    }
    const std::string userId = record->user ? record->user->id : std::string();
    // Catches an account that signs in again before its first match, which the match count alone
    // would take for new.
    if (!userId.empty() && engine::Prefs::GetInt(SignupKey(userId)) == 1) {
        Say("Signup Bonus skipped — returning user signing in");
        return;
    }
    // A missing user record counts as a guest, just like an empty mobile number.
    const std::string kind = !record->user || record->user->mobile.empty() ? "Guest" : "Mobile";
    Say("User Signup — " + kind);
    AnalyticsController::UserSignup(kind);
    Say(engine::Format("Signup Bonus (Source) — coin={0}, cash={1}", stats.coin, stats.cash));
    // Each currency is a report of its own, and SignupBonus drops an amount of 0.
    AnalyticsController::SignupBonus("COIN", static_cast<float>(stats.coin));
    AnalyticsController::SignupBonus("CASH", static_cast<float>(stats.cash));
    // The mark is set after the reports have been raised and saved at once, so the next sign-in
    // finds it. Without a user id there is no key to store it under, so nothing is marked.
    if (!userId.empty()) {
        engine::Prefs::SetInt(SignupKey(userId), 1);
        engine::Prefs::Save();
    }
}

// One claim can pay in both currencies. A claim of 100 coins and 0 cash logs both numbers but
// sends only the COIN report.
void AnalyticsEventListener::OnRewardClaimed(int coins, int cash) {
    Say(engine::Format("Reward Claimed (Source) — coin={0}, cash={1}", coins, cash));
    AnalyticsController::RewardClaimed("COIN", static_cast<float>(coins));
    AnalyticsController::RewardClaimed("CASH", static_cast<float>(cash));
}

// The source name becomes the item id of both reports: 100 coins and 5 cash from "daily" send two
// Source reports that both name "daily".
void AnalyticsEventListener::OnFreeCoinReceived(const std::string& source, int coins, int cash) {
    Say(engine::Format("Free Coin Received (Source) — source={0}, coin={1}, cash={2}", source, coins, cash));
    AnalyticsController::FreeCoinReceived("COIN", static_cast<float>(coins), source);
    AnalyticsController::FreeCoinReceived("CASH", static_cast<float>(cash), source);
}

} // namespace economy
