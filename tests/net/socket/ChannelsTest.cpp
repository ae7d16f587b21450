// The channels' reading and dispatch of server messages, message by message.
#include "engine/core/Log.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "net/socket/Match.h"
#include "net/socket/Matchmaking.h"
#include "net/socket/State.h"
#include "net/socket/Stats.h"
#include "net/socket/UpdateViewSocket.h"
#include "net/socket/UsersOnlineSocket.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <gtest/gtest.h>

namespace {

using namespace GameSockets;
using namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets;
using pool::json::Json;
using Registry = Kavo::EventManager::Simulation;

// All three fields are written even when empty, so a test that leaves out the tournament id sends
// "tournamentMatchId":"" rather than a message without that key.
std::string MatchText(const std::string& status, const std::string& matchId,
                      const std::string& tournamentMatchId = "") {
    return Json{{"matchId", matchId}, {"tournamentMatchId", tournamentMatchId}, {"status", status}}.dump();
}

// Fills a remembered slot directly, without passing through HandleResponse, so preparing a test
// raises no event. The tournament id is left at its default.
MatchRoot Record(const std::string& matchId, const std::string& status = "STARTED") {
    MatchRoot m;
    m.matchId = matchId;
    m.status = status;
    return m;
}

// Which of the match channel's events a message raised, by name and match id.
struct MatchEvents {
    // In the order raised, as "name:matchId"; a start of m2 is kept as "start:m2".
    std::vector<std::string> seen;
    // The listeners hold this object's address, so it must stay where it was built for as long as
    // the match raises events. A copy would get its own vector, while the listeners went on
    // filling the first one.
    explicit MatchEvents(Match& m) {
        auto add = [this](const char* name) {
            // The name is captured as a bare pointer, which holds because the callers below pass
            // string literals.
            return [this, name](const MatchRoot& r) { seen.push_back(std::string(name) + ":" + r.matchId); };
        };
        m.OnMatchStart.Subscribe(add("start"));
        m.OnMatchPlayed.Subscribe(add("played"));
        m.OnMatchFormationChange.Subscribe(add("formation"));
        m.OnMatchEnd.Subscribe(add("end"));
        m.OnMatchPending.Subscribe(add("pending"));
        m.OnMatchTimeout.Subscribe(add("timeout"));
    }
};

// "-" stands for an empty slot. A match that is present but has an empty id gives "", so the two
// remain distinguishable.
std::string IdOf(const std::optional<MatchRoot>& m) {
    return m ? m->matchId : "-";
}

// Each row prepares the three slots, sends a single message and compares all three slots and the
// full list of events. A row therefore also fails when a slot that should have been left alone
// changes.
TEST(MatchChannelTest, EachStatusMovesTheRememberedMatchesAndRaisesItsEvent) {
    struct Case {
        const char* status;
        const char* incoming;
        const char* pending; // the remembered matches before ("-": none) and after
        const char* started;
        const char* finished;
        const char* pendingAfter;
        const char* startedAfter;
        const char* finishedAfter;
        // Empty when the message must raise nothing.
        const char* event;
    };
    // In the first row, pending m2 starts while m1 is still the started match: m2 leaves the
    // pending slot and replaces m1, and the finished m0 stays. PLAYED and TIMEDOUT empty the
    // pending slot even when it holds a different match (m9, m5), and TIMEDOUT leaves the started
    // match in place. A finish counts only for the active match, which is the started one or,
    // without it, the pending one. PAIRED and the empty status change nothing.
    const Case cases[] = {
        {"STARTED", "m2", "m2", "m1", "m0", "-", "m2", "m0", "start:m2"},
        {"SET_FORMATION", "m2", "m2", "-", "-", "-", "m2", "-", "start:m2"},
        {"FORMATION", "m1", "-", "m1", "-", "-", "m1", "-", "formation:m1"},
        {"PLAYED", "m1", "m9", "m1", "m0", "-", "m1", "m0", "played:m1"},
        {"PENDING", "m3", "-", "m1", "m0", "m3", "m1", "m0", "pending:m3"},
        {"FINISHED", "m1", "m3", "m1", "m0", "-", "-", "m1", "end:m1"},
        {"FINISHED", "m3", "m3", "-", "m0", "-", "-", "m3", "end:m3"}, // no started match: the pending one
        {"FINISHED", "m2", "-", "m1", "m0", "-", "m1", "m0", ""},      // stale: another match
        {"FINISHED", "m1", "-", "-", "m0", "-", "-", "m0", ""},        // nothing active
        {"TIMEDOUT", "m1", "m5", "m1", "m0", "-", "m1", "m0", "timeout:m1"},
        {"PAIRED", "m1", "m5", "m1", "m0", "m5", "m1", "m0", ""},
        {"", "m1", "m5", "m1", "m0", "m5", "m1", "m0", ""},
    };
    for (const auto& c : cases) {
        // A new channel for each row, so neither remembered matches nor listeners carry over from
        // the row before.
        Match match;
        auto set = [](std::optional<MatchRoot>& slot, const char* id) {
            if (std::string(id) != "-") {
                slot = Record(id);
            }
        };
        set(match.LastPendingMatch, c.pending);
        set(match.LastStartedMatch, c.started);
        set(match.LastFinishedMatch, c.finished);
        MatchEvents events(match);
        match.HandleResponse(MatchText(c.status, c.incoming));
        const std::string label = std::string(c.status) + " " + c.incoming;
        EXPECT_EQ(IdOf(match.LastPendingMatch), c.pendingAfter) << label;
        EXPECT_EQ(IdOf(match.LastStartedMatch), c.startedAfter) << label;
        EXPECT_EQ(IdOf(match.LastFinishedMatch), c.finishedAfter) << label;
        // Comparing the whole list, not just looking for the expected name, also catches a second
        // event or one raised for an ignored message.
        EXPECT_EQ(events.seen,
                  std::string(c.event).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event})
            << label;
    }
}

// The listener reads the slot from inside the event. The channel starts empty, so raising the
// event before storing the match would leave "-" here instead of "m7".
TEST(MatchChannelTest, TheFieldsAreSetBeforeTheEventIsRaised) {
    Match match;
    std::string seenInHandler;
    match.OnMatchStart.Subscribe([&](const MatchRoot&) { seenInHandler = IdOf(match.LastStartedMatch); });
    match.HandleResponse(MatchText("STARTED", "m7"));
    EXPECT_EQ(seenInHandler, "m7");
}

// Walks one channel through the three reasons for refusing a finish, with one accepted finish in
// between. The steps depend on each other: m1 has to be active for m2 to count as stale, and has
// to be finished for its repeat to find nothing active.
TEST(MatchChannelTest, TheFinishFilterLogsWhyItIgnoresAFinish) {
    Match match;
    engine::LogCapture log;
    match.HandleResponse(MatchText("STARTED", "m1"));
    match.HandleResponse(MatchText("FINISHED", "m2"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "[Match] Ignoring stale FINISHED event. incoming='m2', active='m1'."));
    // The first of these two is accepted and empties the started slot. The second is the same
    // message again, and it is the one that produces the warning checked next.
    match.HandleResponse(MatchText("FINISHED", "m1"));
    match.HandleResponse(MatchText("FINISHED", "m1"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "[Match] Ignoring FINISHED event for 'm1' because there is no active match."));
    // No match is active at this point either, yet the expected warning is the one about the
    // identifier, so a message without any id is reported as such whatever the slots hold.
    match.HandleResponse(MatchText("FINISHED", "", ""));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Warning, "[Match] Ignoring FINISHED event with empty match identifier."));
    EXPECT_TRUE(log.Contains("--------------Match status-------------------- : FINISHED"));
    // The finish with no id came after the accepted one and must not have replaced its record.
    EXPECT_EQ(IdOf(match.LastFinishedMatch), "m1");
}

// With matchId empty on both sides, the finish filter has to compare tournament ids. If it
// compared only the empty match ids, t-6 would look equal to t-5 and end the wrong match.
TEST(MatchChannelTest, WithoutAMatchIdBothSidesAreKnownByTheirTournamentMatchId) {
    Match match;
    MatchEvents events(match);
    match.HandleResponse(MatchText("STARTED", "", "t-5"));
    match.HandleResponse(MatchText("FINISHED", "", "t-6"));
    EXPECT_TRUE(match.LastStartedMatch.has_value());
    match.HandleResponse(MatchText("FINISHED", "", "t-5"));
    EXPECT_FALSE(match.LastStartedMatch.has_value());
    ASSERT_TRUE(match.LastFinishedMatch.has_value());
    EXPECT_EQ(match.LastFinishedMatch->tournamentMatchId, "t-5");
    // MatchEvents writes only matchId, which is empty here, hence the bare names. The single
    // "end:" shows that the refused t-6 raised nothing.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"start:", "end:"}));
}

// Covers two failures at different moments. A message that cannot be read fails before any slot is
// touched, while a listener that throws does so after the slot was set, so the new match remains.
// In both cases HandleResponse logs the error and returns normally.
TEST(MatchChannelTest, AnUnreadableMessageOrAFailingListenerIsLoggedAndTheFieldsStay) {
    Match match;
    engine::LogCapture log;
    match.HandleResponse(R"({"status":"STARTED","players":7})");
    // The log line carries the raw message, followed by the reason with the name of the offending
    // field.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error in handling match response______________\n{\"status\""));
    EXPECT_TRUE(log.Contains("players: expected array, got integer\n--------------"));
    EXPECT_FALSE(match.LastStartedMatch.has_value());

    // Subscribed only now, so that the unreadable message above is judged without a throwing
    // listener in place.
    match.OnMatchStart.Subscribe([](const MatchRoot&) { throw std::runtime_error("listener broke"); });
    match.HandleResponse(MatchText("STARTED", "m1"));
    EXPECT_TRUE(log.Contains("listener broke"));
    EXPECT_EQ(IdOf(match.LastStartedMatch), "m1");
}

// Unlike HandleResponse, HandleCast lets a reading error reach its caller, so whoever calls it has
// to be ready for an exception.
TEST(MatchChannelTest, TheAimStreamIsPassedOnAndAnUnreadableCastThrows) {
    Match match;
    std::vector<CastRoot> casts;
    match.OnMatchCast.Subscribe([&](const CastRoot& c) { casts.push_back(c); });
    match.HandleCast(R"({"matchId":"m1","userId":"u2","data":{"castType":"AIM","spinX":0.25}})");
    // ASSERT rather than EXPECT, because the lines below index into the vector.
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].userId, "u2");
    EXPECT_FLOAT_EQ(casts[0].data->spinX, 0.25f);
    EXPECT_ANY_THROW(match.HandleCast(R"({"matchId":5})"));
}

// Runs a State channel linked to a real Match channel, with listeners on both writing into one
// list. That shared list is what lets a test check the order between the two, such as "playing:m4"
// before "match.start:m4".
class StateChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The launch context and app state are shared through the registry, so each test puts in
        // new ones. Otherwise a flag such as ReturningFromMatch set by one test would still be set
        // in the next.
        Registry::SingletonRegister<app::AppLaunchContext>::instance() = std::make_shared<app::AppLaunchContext>();
        Registry::SingletonRegister<app::AppState>::instance() = std::make_shared<app::AppState>();
        // All three slots start filled, so a test can tell a slot that was emptied or replaced
        // from one that was left alone.
        match.LastPendingMatch = Record("pending");
        match.LastStartedMatch = Record("started");
        match.LastFinishedMatch = Record("finished");
        // None of the lists expected below contains "state", so a test that compares the list
        // fails if its message raises OnState.
        state.OnState.Subscribe([this] { seen.push_back("state"); });
        state.OnFree.Subscribe([this] { seen.push_back("free"); });
        // The match arrives as a pointer and is null when the message had none, which is recorded
        // as "playing:none".
        state.OnPlaying.Subscribe(
            [this](const MatchRoot* m) { seen.push_back("playing:" + (m ? m->matchId : "none")); });
        state.OnBusy.Subscribe([this](const auto& making, const auto& matchId) {
            seen.push_back("busy:" + making.value_or("none") + "," + matchId.value_or("none"));
        });
        state.OnBusyWithStatus.Subscribe([this](const auto& making, const auto& matchId, const auto& status) {
            seen.push_back("busyStatus:" + making.value_or("none") + "," + matchId.value_or("none") + "," +
                           status.value_or("none"));
        });
        state.OnInMakingState.Subscribe([this] { seen.push_back("making"); });
        state.OnError.Subscribe([this](const std::string& e) { seen.push_back("error:" + e); });
        match.OnMatchStart.Subscribe([this](const MatchRoot& m) { seen.push_back("match.start:" + m.matchId); });
        match.OnMatchPlayed.Subscribe([this](const MatchRoot& m) { seen.push_back("match.played:" + m.matchId); });
    }

    // Builds the envelope around a state. Keys in `extra` are merged into "data" beside userId and
    // status, and replace them if they have the same name; passing {"match", ...} gives
    // data.match.
    static std::string StateText(const std::string& status, const Json& extra = Json::object()) {
        Json data = {{"userId", "u1"}, {"status", status}};
        data.update(extra);
        return Json{{"event", "state"}, {"code", 200}, {"data", data}}.dump();
    }

    app::AppLaunchContext& Launch() { return *Registry::SingletonRegister<app::AppLaunchContext>::instance(); }
    app::AppState& App() { return *Registry::SingletonRegister<app::AppState>::instance(); }

    Match match;
    // Counts how often the channel calls the second link.
    int recalls = 0;
    // Declared after `match` and `recalls` because its links refer to both: members are built in
    // this order and destroyed in reverse. The first argument is null since the tests hand their
    // messages straight to HandleResponse.
    State state{nullptr, State::Links{&match, [this] { ++recalls; }}};
    std::vector<std::string> seen;
};

// The list holding just "free" also shows that emptying the slots raises no event of the match
// channel.
TEST_F(StateChannelTest, FreeForgetsThePendingAndStartedMatchesButNotTheFinishedOne) {
    state.HandleResponse(StateText("FREE"));
    EXPECT_EQ(seen, std::vector<std::string>{"free"});
    EXPECT_FALSE(match.LastPendingMatch || match.LastStartedMatch);
    EXPECT_EQ(IdOf(match.LastFinishedMatch), "finished");
}

// A STARTED match inside a PLAYING state is announced by the state channel first and then goes
// through the match channel's own dispatch, which raises the start. It is remembered in two
// places, the match channel and the app state.
TEST_F(StateChannelTest, PlayingAStartedMatchFillsBothStartedMatchesAndStartsIt) {
    engine::LogCapture log;
    // Set to true beforehand so that the false expected below can only come from the message.
    App().SetIsMatchComplete(true);
    state.HandleResponse(StateText("PLAYING", {{"match", {{"matchId", "m4"}, {"status", "STARTED"}}}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"playing:m4", "match.start:m4"}));
    EXPECT_TRUE(Launch().ReturningFromMatch);
    EXPECT_EQ(IdOf(match.LastStartedMatch), "m4");
    EXPECT_EQ(IdOf(App().LastStartedMatch()), "m4");
    EXPECT_FALSE(App().IsMatchComplete());
    EXPECT_EQ(recalls, 1);
    EXPECT_TRUE(log.Contains("State :PLAYING"));
}

// The counterpart of the STARTED case: the match channel remembers m4 and the second link is still
// called once, but the app state gets no started match and its completion flag stays true.
TEST_F(StateChannelTest, PlayingAPlayedMatchLeavesTheAppStateToTheMatchDispatch) {
    App().SetIsMatchComplete(true);
    state.HandleResponse(StateText("PLAYING", {{"match", {{"matchId", "m4"}, {"status", "PLAYED"}}}}));
    EXPECT_EQ(seen, (std::vector<std::string>{"playing:m4", "match.played:m4"}));
    EXPECT_EQ(IdOf(match.LastStartedMatch), "m4");
    EXPECT_FALSE(App().LastStartedMatch().has_value());
    EXPECT_TRUE(App().IsMatchComplete());
    EXPECT_EQ(recalls, 1);
}

// The missing match is noticed only after the event and the flag, so listeners of OnPlaying must
// accept null. The second link is not called.
TEST_F(StateChannelTest, PlayingWithoutAMatchStillRaisesAndFlagsThenLogsTheError) {
    engine::LogCapture log;
    state.HandleResponse(StateText("PLAYING"));
    EXPECT_EQ(seen, std::vector<std::string>{"playing:none"});
    EXPECT_TRUE(Launch().ReturningFromMatch);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "State is PLAYING but Match data is null"));
    EXPECT_EQ(recalls, 0);
}

// One BUSY message raises two events, the plain one first. Without "making" or "match" both are
// still raised, with empty optionals that the fixture writes as "none".
TEST_F(StateChannelTest, MakingAndBusyReachTheirListeners) {
    state.HandleResponse(StateText("MAKING"));
    state.HandleResponse(
        StateText("BUSY", {{"making", {{"makingId", "k1"}}}, {"match", {{"matchId", "m2"}, {"status", "PENDING"}}}}));
    state.HandleResponse(StateText("BUSY"));
    EXPECT_EQ(seen, (std::vector<std::string>{"making", "busy:k1,m2", "busyStatus:k1,m2,PENDING", "busy:none,none",
                                              "busyStatus:none,none,none"}));
}

// An error sent by the server is a warning and raises OnError; a message the channel cannot read
// or place is an error in the log and raises nothing.
TEST_F(StateChannelTest, WhatTheChannelCannotUseIsLogged) {
    struct Case {
        std::string text;
        engine::LogLevel level;
        std::string line;
        std::vector<std::string> events;
    };
    // A server error takes precedence over the data: "user banned" arrives with status FREE, yet
    // "free" is not raised. A text error is passed on as it is, an object as its JSON text. An
    // empty or null "error" does not count as a server error, so those rows end as parsing errors
    // instead.
    const Case cases[] = {
        {StateText("ASLEEP"), engine::LogLevel::Error, "Unhandled state:ASLEEP", {}},
        {R"({"error":"user banned","data":{"status":"FREE"}})",
         engine::LogLevel::Warning,
         "[State] Server error: user banned",
         {"error:user banned"}},
        {R"({"error":{"code":7}})",
         engine::LogLevel::Warning,
         R"([State] Server error: {"code":7})",
         {R"(error:{"code":7})"}},
        {R"({"error":"","event":"state"})",
         engine::LogLevel::Error,
         "Error parsing state response:{\"error\":\"\"",
         {}},
        {R"({"error":null,"event":"state"})", engine::LogLevel::Error, "Error parsing state response:", {}},
        {R"({"data":{"status":5}})", engine::LogLevel::Error, "Error parsing state response:", {}},
        {"not json", engine::LogLevel::Error, "Error parsing state response:not json", {}},
        {"[1,2]", engine::LogLevel::Error, "Error parsing state response:[1,2]", {}},
    };
    for (const auto& c : cases) {
        // The rows share the fixture's channel, so the events of the row before have to be
        // dropped.
        seen.clear();
        // A new capture for each row, so that a line logged by an earlier row cannot satisfy this
        // one. Several rows expect the same opening words.
        engine::LogCapture log;
        state.HandleResponse(c.text);
        EXPECT_TRUE(log.Contains(c.level, c.line)) << c.text;
        EXPECT_EQ(seen, c.events) << c.text;
    }
    // None of the rows may touch the remembered match, including the one that carries FREE beside
    // its error.
    EXPECT_EQ(IdOf(match.LastStartedMatch), "started");
}

// A PLAYING message raises OnPlaying before it sets the flag and calls the second link. An
// exception from a listener therefore skips both, and HandleResponse logs it under the same
// heading as an unreadable message.
TEST_F(StateChannelTest, AFailingListenerEndsTheMessageButWhatChangedStays) {
    engine::LogCapture log;
    state.OnPlaying.Subscribe([](const MatchRoot*) { throw std::runtime_error("screen gone"); });
    state.HandleResponse(StateText("PLAYING", {{"match", {{"matchId", "m4"}, {"status", "STARTED"}}}}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error parsing state response:"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "screen gone"));
    EXPECT_FALSE(Launch().ReturningFromMatch); // the listener failed before the flag was set
    EXPECT_EQ(recalls, 0);
}

// The rows compare events only. PAIRED is accepted silently, an error suppresses the WAITING
// beside it, and a "players" that is an object instead of a list makes the whole message
// unreadable, so no wait is raised either.
TEST(MatchmakingChannelTest, EachStatusRaisesItsOwnEventOnly) {
    struct Case {
        const char* text;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {R"({"status":"WAITING","makingId":"k1","amount":100})", {"wait:k1"}},
        {R"({"status":"MATCH_START"})", {"start"}},
        {R"({"status":"TIMEDOUT"})", {"timedout"}},
        {R"({"status":"CANCELED"})", {"canceled"}},
        {R"({"status":"PAIRED"})", {}},
        {R"({"error":"table closed","status":"WAITING"})", {"error:table closed"}},
        {R"({"status":"WAITING","players":{}})", {}},
        {"<html>", {}},
    };
    for (const auto& c : cases) {
        // A new channel for each row, because the listeners below refer to this row's `seen`.
        Matchmaking making(nullptr);
        std::vector<std::string> seen;
        making.OnWait.Subscribe([&](const MakingRoot& r) { seen.push_back("wait:" + r.makingId); });
        making.OnMatchStart.Subscribe([&] { seen.push_back("start"); });
        making.OnTimedOut.Subscribe([&] { seen.push_back("timedout"); });
        making.OnCanceled.Subscribe([&] { seen.push_back("canceled"); });
        making.OnError.Subscribe([&](const std::string& e) { seen.push_back("error:" + e); });
        engine::LogCapture log;
        making.HandleResponse(c.text);
        EXPECT_EQ(seen, c.events) << c.text;
    }
    // A second channel without listeners checks the log, which the rows above leave out:
    // unreadable text is an error quoted in full, a server error only a warning.
    Matchmaking making(nullptr);
    engine::LogCapture log;
    making.HandleResponse("<html>");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Error parsing matchmaking response:<html>"));
    making.HandleResponse(R"({"error":"table closed"})");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Matchmaking] Server error: table closed"));
}

// Stats catches its own reading errors, while the users-online and view channels let them reach
// the caller. Code that feeds those two must handle the exception itself.
TEST(SideChannelTest, PushesReachTheirEventsAndOnlyStatsCatchesAnUnreadableOne) {
    Stats stats(nullptr);
    UsersOnlineSocket users(nullptr);
    UpdateViewSocket view(nullptr);
    // Starts at a value the message does not contain, so an event that was never raised cannot
    // pass for a count.
    int statsCount = -1;
    std::vector<std::string> online;
    bool updated = false;
    // Reads the second table, so the expected 12 shows that the list was read beyond its first
    // entry and in order.
    stats.OnStatsReceived.Subscribe([&](const Stats::StatsRoot& r) { statsCount = r.data->at(1).count; });
    users.OnGetUserOnline.Subscribe([&](const UsersOnlineSocket::UserOnlineRoot& r) {
        for (const auto& u : *r.data) {
            // "+" marks a user who is online and "-" one who is not, giving "a+" and "b-" for the
            // message below.
            online.push_back(u.id + (u.isOnline ? "+" : "-"));
        }
    });
    view.OnUpdateRecived.Subscribe([&](const UpdateViewSocket::UpdateViewRoot& r) { updated = r.update; });

    stats.HandleResponse(R"({"ack":true,"data":[{"gameTypeTable":"t1","count":3},{"gameTypeTable":"t2","count":12}]})");
    users.HandleResponse(R"({"data":[{"id":"a","isOnline":true},{"id":"b","isOnline":false}]})");
    engine::LogCapture log;
    view.HandleResponse(R"({"update":true})");
    EXPECT_EQ(statsCount, 12);
    EXPECT_EQ(online, (std::vector<std::string>{"a+", "b-"}));
    EXPECT_TRUE(updated);
    // The view channel logs the raw text of what it receives.
    EXPECT_TRUE(log.Contains("{\"update\":true}"));

    EXPECT_NO_THROW(stats.HandleResponse(R"({"data":[{"count":"many"}]})"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, R"({"data":[{"count":"many"}]})"));
    // Here "data" is a single object where a list is expected; in the next line "update" is text
    // where a boolean is expected.
    EXPECT_ANY_THROW(users.HandleResponse(R"({"data":{"id":"a"}})"));
    EXPECT_ANY_THROW(view.HandleResponse(R"({"update":"yes"})"));
}

} // namespace
