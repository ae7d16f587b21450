/*
 * Fans each analytics report out to the registered sinks and turns game operations into a few
 * generic report shapes. A game call such as a match start or a purchase picks fixed names, then
 * goes through ProgressionEvent, DesignEvent or ResourceEvent to Report, which raises the matching
 * tracker. Subscribing hooks a sink to the six trackers together and files the handler ids under
 * its concrete type; unsubscribing needs those ids to unhook it. Reports raised while no sink is
 * subscribed are dropped, not queued, so a sink must subscribe before the events it wants.
 */
#include "economy/analytics/AnalyticsController.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "foundation/ui/DelegateExtensions.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <exception>

namespace economy {

namespace {

// The demangler returns a malloc'ed buffer, or null on failure, so the text is copied into the
// string before the free, and freeing null does nothing. When demangling fails the raw type name
// is used, so the log line still has a name.
std::string TypeName(const std::type_index& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

// Pads to two digits, which keeps text order equal to step order up to 99: 3 gives "Step03" and 12
// gives "Step12". The 16 bytes hold any 32-bit int, as the longest text, "Step-2147483648", is 15
// characters plus the terminator.
std::string StepName(int step) {
    char text[16];
    std::snprintf(text, sizeof text, "Step%02d", step);
    return text;
}

} // namespace

// A value that matches no enumerator falls past the switch to "Unknown", so the result is never
// null.
const char* ToString(ProgressionStatus status) {
    switch (status) {
    case ProgressionStatus::Start:
        return "Start";
    case ProgressionStatus::Complete:
        return "Complete";
    case ProgressionStatus::Fail:
        return "Fail";
    case ProgressionStatus::Skip:
        return "Skip";
    }
    return "Unknown";
}

// Anything but Source reads as "Sink", so a third flow type would need a case of its own here.
const char* ToString(ResourceFlowType flow) {
    return flow == ResourceFlowType::Source ? "Source" : "Sink";
}

void AnalyticsController::SubscribeAnalytics(IAnalytics* sink) {
    if (!sink) {
        return;
    }
    // Dereferencing the pointer makes typeid give the concrete class instead of IAnalytics; with
    // the interface type all sinks would share one key and only the first could register.
    const std::type_index type(typeid(*sink));
    if (_analyticsServices.contains(type)) {
        engine::Log::Info(engine::Format("{0} already subscribed !", TypeName(type)));
        return;
    }
    Registration r;
    r.sink = sink;
    // The handlers capture the raw pointer and nothing here extends the sink's life, so the sink
    // must be unsubscribed before it is destroyed.
    r.event = EventTrackers.Subscribe(
        [sink](const std::string& n, const std::optional<AnalyticsParameters>& p) { sink->CustomEvent(n, p); });
    r.userProperty = UserPropertiesTracker.Subscribe(
        [sink](const std::string& n, const std::string& v) { sink->SetUserProperty(n, v); });
    r.screenVisit = ScreenVisitTracker.Subscribe(
        [sink](const std::string& n, const std::string& c) { sink->SetScreenVisit(n, c); });
    r.progression = ProgressionTrackers.Subscribe([sink](ProgressionStatus s, const std::string& p1,
                                                         const std::string& p2, const std::string& p3,
                                                         int score) { sink->ProgressionEvent(s, p1, p2, p3, score); });
    r.design = DesignTrackers.Subscribe([sink](const std::string& n, float v) { sink->DesignEvent(n, v); });
    r.resource =
        ResourceTrackers.Subscribe([sink](ResourceFlowType f, const std::string& c, float a, const std::string& t,
                                          const std::string& id) { sink->ResourceEvent(f, c, a, t, id); });
    // Stored once all six ids are filled in, because UnSubscribeAnalytics can only remove the
    // handlers whose ids are kept here.
    _analyticsServices.emplace(type, r);
}

// A null, unknown or already removed sink is ignored, so a repeated call changes nothing. The
// lookup uses the dynamic type, so call this while the concrete object is still whole: inside a
// base class destructor typeid would give the base, and the entry would not be found.
void AnalyticsController::UnSubscribeAnalytics(IAnalytics* sink) {
    if (!sink) {
        return;
    }
    auto it = _analyticsServices.find(std::type_index(typeid(*sink)));
    // Only the registered instance leaves: a refused second sink of the type must not unhook the first.
    if (it == _analyticsServices.end() || it->second.sink != sink) {
        return;
    }
    const Registration& r = it->second;
    EventTrackers.Unsubscribe(r.event);
    UserPropertiesTracker.Unsubscribe(r.userProperty);
    ScreenVisitTracker.Unsubscribe(r.screenVisit);
    ProgressionTrackers.Unsubscribe(r.progression);
    DesignTrackers.Unsubscribe(r.design);
    ResourceTrackers.Unsubscribe(r.resource);
    // r refers into this map entry, so the erase has to come after the last use of its ids.
    _analyticsServices.erase(it);
}

// Compares the pointer as well, because the key is only the type: while one object is registered,
// a second object of the same class gets false.
bool AnalyticsController::IsSubscribed(const IAnalytics* sink) {
    if (!sink) {
        return false;
    }
    auto it = _analyticsServices.find(std::type_index(typeid(*sink)));
    return it != _analyticsServices.end() && it->second.sink == sink;
}

// Two separate packs are needed: Params comes from the tracker's signature and Args from the call,
// and they differ, for example int against int& for the score. A single pack would make the
// deduction conflict.
template <class... Params, class... Args>
void AnalyticsController::Report(engine::Event<Params...>& tracker, Args&&... args) {
    if (!tracker.HasHandlers()) {
        return;
    }
    // The game raised a fact; a broken analytics service must not break the code that raised it.
    try {
        Zolt::UI::Controller::DelegateExtensions::SafeInvoke(tracker, std::forward<Args>(args)...);
    } catch (...) {
        // current_exception must be taken inside the handler, while the caught error is still
        // current. The catch-all also covers thrown values that are not a std::exception.
        engine::Log::Exception(std::current_exception(), "[Analytics] A sink failed: ");
    }
}

void AnalyticsController::CustomEvent(const std::string& eventName,
                                      const std::optional<AnalyticsParameters>& parameters) {
    Report(EventTrackers, eventName, parameters);
}

void AnalyticsController::SetUserProperty(const std::string& propertyName, const std::string& propertyValue) {
    Report(UserPropertiesTracker, propertyName, propertyValue);
}

void AnalyticsController::SetScreenVisit(const std::string& screenName, const std::string& screenClass) {
    Report(ScreenVisitTracker, screenName, screenClass);
}

void AnalyticsController::ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                           const std::string& progression02, const std::string& progression03,
                                           int score) {
    Report(ProgressionTrackers, status, progression01, progression02, progression03, score);
}

void AnalyticsController::DesignEvent(const std::string& eventName, float eventValue) {
    Report(DesignTrackers, eventName, eventValue);
}

void AnalyticsController::ResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                                        const std::string& itemType, const std::string& itemId) {
    Report(ResourceTrackers, flowType, currency, amount, itemType, itemId);
}

// Step 3 with 2 retries sends "Tutorial", "Step03", an empty third part and score 2. Step 0 still
// counts as a step and gives "Step00".
void AnalyticsController::Tutorial(ProgressionStatus status, int step, int retryCount) {
    ProgressionEvent(status, "Tutorial", step >= 0 ? StepName(step) : std::string(), {}, retryCount);
}

// Leaves the step part empty, which tells the end of the whole tutorial from the end of one step,
// as both are sent as Complete.
void AnalyticsController::TutorialComplete(int shotsTaken) {
    ProgressionEvent(ProgressionStatus::Complete, "Tutorial", {}, {}, shotsTaken);
}

// The third part depends on the status: Start against "Bot" on table "T1" sends Match, T1, Bot,
// while Complete with cause "X" sends Match, T1, X. For any status but Start the opponent goes to
// the log line and not to the sinks.
void AnalyticsController::Match(ProgressionStatus status, const std::string& opponentType, const std::string& tableId,
                                const std::string& endCause) {
    engine::Log::Info(engine::Format("[AnalyticsController] Match progression — status={0}, opponent={1}, "
                                     "table={2}, endCause={3}",
                                     ToString(status), opponentType, tableId, endCause));
    ProgressionEvent(status, "Match", tableId, status == ProgressionStatus::Start ? opponentType : endCause, 0);
}

// Sink stands for currency the player spends and Source for currency the player gets. A free table
// sends nothing.
void AnalyticsController::MatchEntryFee(const std::string& tableId, const std::string& currency, float amount) {
    if (amount > 0) {
        ResourceEvent(ResourceFlowType::Sink, currency, amount, "MATCH_TABLE", tableId);
    }
}

void AnalyticsController::MatchPrize(const std::string& tableId, const std::string& currency, float amount) {
    if (amount > 0) {
        ResourceEvent(ResourceFlowType::Source, currency, amount, "MATCH_TABLE", tableId);
    }
}

// Fail puts the reason in the third part; any other status puts the opponent type there, which is
// empty when the caller does not know it yet.
void AnalyticsController::MatchMaking(ProgressionStatus status, const std::string& opponentType,
                                      const std::string& tableId, const std::string& failReason) {
    ProgressionEvent(status, "MatchMaking", tableId, status == ProgressionStatus::Fail ? failReason : opponentType, 0);
}

// Counts one use, so the amount is a fixed 1 and not a price. The item type is the same as in
// SentencesPurchased, so sinks see uses and purchases under one heading.
void AnalyticsController::SentenceUsed(const std::string& categoryName, const std::string& currency) {
    ResourceEvent(ResourceFlowType::Sink, currency, 1, "INVENTORY_SENTENCE", categoryName);
}

void AnalyticsController::EmojiUsed(const std::string& categoryName, const std::string& currency) {
    ResourceEvent(ResourceFlowType::Sink, currency, 1, "INVENTORY_EMOTE", categoryName);
}

// There is nothing to measure here, so the value that a design event carries is 0.
void AnalyticsController::ShopEnter() {
    DesignEvent("Shop:Enter", 0);
}

// The amount is not checked here, nor for frames, cues, sentences and emojis below: unlike a free
// table in MatchEntryFee, an item bought for 0 is still reported.
void AnalyticsController::AvatarPurchased(const std::string& avatarId, const std::string& currency, float amount) {
    ResourceEvent(ResourceFlowType::Sink, currency, amount, "INVENTORY_AVATAR", avatarId);
}

void AnalyticsController::FramePurchased(const std::string& frameId, const std::string& currency, float amount) {
    ResourceEvent(ResourceFlowType::Sink, currency, amount, "INVENTORY_FRAME", frameId);
}

void AnalyticsController::CuePurchased(const std::string& cueId, const std::string& currency, float amount) {
    ResourceEvent(ResourceFlowType::Sink, currency, amount, "INVENTORY_CUE", cueId);
}

void AnalyticsController::SentencesPurchased(const std::string& sentenceId, const std::string& currency, float amount) {
    ResourceEvent(ResourceFlowType::Sink, currency, amount, "INVENTORY_SENTENCE", sentenceId);
}

void AnalyticsController::EmojiPurchased(const std::string& emojiId, const std::string& currency, float amount) {
    ResourceEvent(ResourceFlowType::Sink, currency, amount, "INVENTORY_EMOTE", emojiId);
}

// Colons separate the levels of the name: type "Cue" and id "c7" give "Equip:Cue:c7".
void AnalyticsController::ItemEquipped(const std::string& itemType, const std::string& itemId) {
    DesignEvent("Equip:" + itemType + ":" + itemId, 0);
}

// No item is involved, so a constant stands in for the item id, and a free change sends nothing.
void AnalyticsController::NameChangePurchased(const std::string& currency, float amount) {
    if (amount > 0) {
        ResourceEvent(ResourceFlowType::Sink, currency, amount, "PROFILE_CHANGENAME", "NameChange");
    }
}

void AnalyticsController::UserSignup(const std::string& signupType) {
    DesignEvent("Signup:" + signupType, 0);
}

void AnalyticsController::SignupBonus(const std::string& currency, float amount) {
    // Callers report each currency on its own, so a bonus of 500 coins and 0 cash yields one
    // report: the cash call stops at this check.
    if (amount > 0) {
        ResourceEvent(ResourceFlowType::Source, currency, amount, "INITIAL_CURRENCY", "SignupBonus");
    }
}

void AnalyticsController::RewardClaimed(const std::string& currency, float amount) {
    if (amount > 0) {
        ResourceEvent(ResourceFlowType::Source, currency, amount, "CLAIM_REWARD", "ClaimedReward");
    }
}

// The item id varies here, unlike in RewardClaimed, so that sinks can tell one origin of free
// coins from another.
void AnalyticsController::FreeCoinReceived(const std::string& currency, float amount, const std::string& itemId) {
    if (amount > 0) {
        ResourceEvent(ResourceFlowType::Source, currency, amount, "FREE_COIN", itemId);
    }
}

} // namespace economy
