// The Socket.IO client against the stand-in server on the real npm socket.io.
#include "ConnectedClient.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/CookieJar.h"
#include "engine/net/WebRequest.h"
#include "net/socket/io/SocketManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using net::socketio::ConnectionState;
using net::socketio::Json;
using net::socketio::ManagerOptions;
using net::socketio::Socket;
using net::socketio::SocketManager;
using pooltest::FrameLoop;
using StandInServer = pooltest::SocketStandIn;

// The connection's own events in the order they came, with their first argument.
struct Events {
    // An entry is the bare event name, or the name, a colon and the first argument.
    std::vector<std::string> seen;
    // The handlers hold a pointer to this object, so it must stay at its address once bound.
    // Binding before Open is what gets the first connect or error into the list.
    void Bind(Socket& s) {
        for (const char* name : {"connect", "disconnect", "error", "reconnecting", "reconnect", "reconnect_failed"}) {
            s.On(name, [this, n = std::string(name)](const Json& args) {
                if (args.empty()) {
                    seen.push_back(n);
                } else {
                    // Strings go in without JSON quotes and other values as JSON text, so attempt
                    // number 1 reads "reconnecting:1".
                    seen.push_back(n + ":" + (args[0].is_string() ? args[0].get<std::string>() : args[0].dump()));
                }
            });
        }
    }
    // Compares whole entries: counting "reconnect" does not find "reconnect:1".
    int Count(const std::string& entry) const { return static_cast<int>(std::count(seen.begin(), seen.end(), entry)); }
    bool Has(const std::string& entry) const { return Count(entry) > 0; }
};

class SocketManagerTest : public ::testing::Test {
protected:
    // The settings the delays in these tests are worked out from. With the fixed random value the
    // first wait is 463 ms; tests that want the plain 500, 1000, 2000 put in 0.0.
    ManagerOptions Options(const std::string& cookie) {
        ManagerOptions o;
        o.reconnectionAttempts = 10;
        o.reconnectionDelayMs = 500;
        o.reconnectionDelayMaxMs = 2000;
        o.randomizationFactor = 0.3;
        o.random = [] { return 0.25; }; // an even tenth: every delay is shortened by a quarter of the factor
        o.cookieHeader = [cookie](const std::string&) { return cookie; };
        return o;
    }

    // Binds the events before opening, so the list starts with "connect". The check is EXPECT_TRUE
    // because a fatal assertion cannot be used in a function that returns a value; after a failure
    // the test goes on with an unconnected manager.
    std::unique_ptr<SocketManager> Connect(StandInServer& server, const std::string& user, Events& events) {
        auto manager = std::make_unique<SocketManager>(server.SocketUrl(), Options(server.NewSession(user)));
        events.Bind(manager->Root());
        manager->Open();
        EXPECT_TRUE(loop.PumpUntil([&] { return manager->Root().Connected(); }));
        return manager;
    }

    // Every packet the server sent before it answered the probe has been handled when this returns.
    void Sync(Socket& socket) { ASSERT_TRUE(pooltest::SyncWithServer(loop, socket)); }

    // The framework makes a new fixture object for each test, so no clock position or pending work
    // is carried over from one test to the next through this member.
    FrameLoop loop;
};

TEST_F(SocketManagerTest, ConnectsWithTheSessionCookieAndTheServerKnowsThePlayer) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "player-1", events);
    EXPECT_EQ(events.seen, std::vector<std::string>{"connect"});
    EXPECT_EQ(manager->State(), ConnectionState::Open);

    Json sockets = server.Get("sockets");
    ASSERT_EQ(sockets.size(), 1u);
    EXPECT_EQ(sockets[0]["user"], "player-1");
    // Socket.IO gives its socket an id apart from that of the Engine.IO session beneath it. Both
    // are compared with the server's view, so a mix-up of the two would show.
    EXPECT_EQ(sockets[0]["sid"], manager->Root().Id());
    EXPECT_EQ(sockets[0]["engine"], manager->EngineSessionId());
}

// The session a REST sign-up leaves in the client's cookie jar is the one the handshake carries.
TEST_F(SocketManagerTest, AGuestSignedUpOverRestIsTheSocketsPlayer) {
    StandInServer server;
    // Shared by the sign-up request, which stores the answer's cookie in it, and the manager's
    // callback further down, which reads it.
    auto jar = std::make_shared<engine::net::CookieJar>();
    auto signup =
        engine::net::WebRequest::Post(server.Server().BaseUrl() + "v1/api/app/auth/signup", R"({"name":"Guest_12"})");
    signup->SetRequestHeader("Content-Type", "application/json");
    signup->SetCookieStore(jar);
    ASSERT_TRUE(signup->Send());
    ASSERT_TRUE(loop.PumpUntil([&] { return signup->IsDone(); }));
    ASSERT_EQ(signup->ResponseCode(), 200) << signup->Body();
    const std::string userId = Json::parse(signup->Body())["data"]["user"]["id"].get<std::string>();

    auto options = Options("");
    // The jar is asked with the handshake's URL when the header is wanted, so the cookie has to
    // match that address too, not merely exist.
    options.cookieHeader = [jar](const std::string& url) { return jar->CookieHeaderFor(url); };
    SocketManager manager(server.SocketUrl(), options);
    manager.Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return manager.Root().Connected(); }));
    EXPECT_EQ(server.Get("sockets")[0]["user"], userId);
}

TEST_F(SocketManagerTest, WithoutAKnownSessionTheServerRefusesAndNoAttemptFollows) {
    StandInServer server;
    auto options = Options("session=forged");
    SocketManager manager(server.SocketUrl(), options);
    Events events;
    events.Bind(manager.Root());
    manager.Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return !events.seen.empty(); }));
    EXPECT_EQ(events.seen, std::vector<std::string>{"error:unauthorized"});
    // Thirty seconds is far beyond the largest delay of 2 seconds, so a planned attempt would have
    // come due. The second call runs the loop again without moving the clock.
    loop.Advance(30.0);
    loop.Advance(0.0);
    EXPECT_EQ(manager.State(), ConnectionState::Closed);
    // One refusal in the server's record shows that a single handshake reached it, which the
    // client's own events could not prove.
    EXPECT_EQ(server.Records("refused").size(), 1u);
}

TEST_F(SocketManagerTest, EmitWithAckCarriesArgumentsBothWays) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "p", events);
    // INT64_MIN is -2^63, a power of two that a double holds exactly, so it can pass through Node
    // unchanged. The INT64_MAX sent below is 2^63 - 1, which a double rounds to 2^63; that is why
    // x is not compared afterwards.
    Json reply = Json::array({Json{{"ack", true}, {"data", {{"name", "بازی"}, {"big", INT64_MIN}}}}, 7});
    // Post returns once the server has answered, so the rule is in force before the emit leaves.
    server.Post("rule", {{"event", "match"}, {"mode", "reply"}, {"reply", reply}});

    Json sent = {{"action", "PLAY"},
                 {"data", {{"x", INT64_MAX}, {"label", "سلام \"world\""}, {"list", {1, 2.5, nullptr}}}}};
    // Starts as null, while the arguments of an acknowledgement come as an array; not null
    // therefore means it has arrived, even with no arguments.
    Json got;
    manager->Root().Emit("match", Json::array({sent}), [&](const Json& args) { got = args; });
    ASSERT_TRUE(loop.PumpUntil([&] { return !got.is_null(); }));
    EXPECT_EQ(got, reply);

    auto received = server.Records("event", "match");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(received[0]["ack"].get<bool>());
    // Node reads 64-bit integers as doubles: compare what it can hold exactly.
    EXPECT_EQ(received[0]["args"][0]["data"]["label"], "سلام \"world\"");
    EXPECT_EQ(received[0]["args"][0]["data"]["list"], Json::parse("[1,2.5,null]"));
}

TEST_F(SocketManagerTest, AnAcknowledgementIsTakenInDuringTheFramesIdleTimeWithoutWaitingForTheNextFrame) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "p", events);
    server.Post("rule", {{"event", "match"}, {"mode", "reply"}, {"reply", Json::array({7})}});
    // Taken before the emit, so that an equal count at the end covers the sending as well as the
    // answer.
    const auto frames = engine::Time::FrameCount();
    Json got;
    manager->Root().Emit("match", Json::array({1}), [&](const Json& args) { got = args; });
    ASSERT_TRUE(loop.IdleUntil([&] { return !got.is_null(); }));
    EXPECT_EQ(got, Json::array({7}));
    EXPECT_EQ(engine::Time::FrameCount(), frames) << "no frame ran meanwhile";
}

TEST_F(SocketManagerTest, TheTimeOutFiresOnTheClockAndALateAcknowledgementChangesNothing) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "p", events);
    // The 200 ms pass in the server in real time, while the 2000 ms time-out below counts the
    // test's clock, which Advance moves at once. So the time-out can come first although its
    // number is ten times larger.
    server.Post("rule", {{"event", "slow"}, {"mode", "delay"}, {"delayMs", 200}, {"count", 1}});

    int acks = 0;
    int timeouts = 0;
    manager->Root().Emit(
        "slow", Json::array({1}), [&](const Json&) { ++acks; }, 2000, [&] { ++timeouts; });
    // One millisecond short of the limit nothing may fire; the next step lands on 2.000 s and must
    // fire it.
    loop.Advance(1.999);
    EXPECT_EQ(timeouts, 0);
    loop.Advance(0.001);
    EXPECT_EQ(timeouts, 1);

    // First the server has to report that it sent the acknowledgement, then Sync makes sure the
    // client has handled it. Without both steps, zero acks could simply mean that it was still on
    // its way.
    ASSERT_TRUE(loop.PumpUntil([&] { return server.Records("ack", "slow").size() == 1; }));
    Sync(manager->Root());
    EXPECT_EQ(acks, 0);
    EXPECT_EQ(timeouts, 1);
}

TEST_F(SocketManagerTest, AnAcknowledgementBeforeTheTimeOutCancelsIt) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "p", events);
    int acks = 0;
    int timeouts = 0;
    manager->Root().Emit(
        "quick", Json::array(), [&](const Json&) { ++acks; }, 2000, [&] { ++timeouts; });
    ASSERT_TRUE(loop.PumpUntil([&] { return acks == 1; }));
    // Goes well past the 2 second limit, so a time-out left standing after the acknowledgement
    // would fire here.
    loop.Advance(5.0);
    EXPECT_EQ(timeouts, 0);
}

TEST_F(SocketManagerTest, VolatileEmitsAreDroppedWhileNotWritable) {
    StandInServer server;
    SocketManager manager(server.SocketUrl(), Options(server.NewSession("p")));
    EXPECT_FALSE(manager.Root().EmitVolatile("match_cast", Json::array({1}))); // not connected
    manager.Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return manager.Root().Connected(); }));

    EXPECT_TRUE(manager.Root().EmitVolatile("match_cast", Json::array({2})));
    // The server stops reading: more than the system's buffers hold stays waiting to be written.
    server.Post("close", {{"how", "pause"}});
    // Each string is 900 * 1024 = 921600 bytes, so the 24 together come to about 21 MiB.
    for (int i = 0; i < 24; ++i) {
        manager.Root().Emit("bulk", Json::array({std::string(900u << 10, 'x')}));
    }
    EXPECT_FALSE(manager.Root().EmitVolatile("match_cast", Json::array({3})));
    server.Post("close", {{"how", "resume"}});
    // Sync waits for an answer from the server, which has to read the backlog ahead of the probe
    // first. The log is then complete, and a missing cast was dropped rather than late.
    Sync(manager.Root());
    EXPECT_EQ(server.Records("event", "bulk").size(), 24u);

    auto casts = server.Records("event", "match_cast");
    // Cast 1 went before the connection and cast 3 into the blocked one, so 2 is what remains. The
    // 24 ordinary emits all arrived, which shows that waiting data is kept for them.
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0]["args"], Json::array({2}));
}

TEST_F(SocketManagerTest, EmitsWhileDisconnectedLeaveInOrderOnceConnected) {
    StandInServer server;
    SocketManager manager(server.SocketUrl(), Options(server.NewSession("p")));
    // Both are emitted before Open, so they have to wait in the client. Only the second asks for
    // an acknowledgement: as order is kept, its answer means that the first was received too.
    manager.Root().Emit("first", Json::array({1}));
    bool acked = false;
    manager.Root().Emit("second", Json::array({2}), [&](const Json&) { acked = true; });
    manager.Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return acked; }));
    auto received = server.Records("event");
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0]["event"], "first");
    EXPECT_EQ(received[1]["event"], "second");
}

TEST_F(SocketManagerTest, APacketThatTimedOutBeforeTheConnectIsNeverSent) {
    StandInServer server;
    SocketManager manager(server.SocketUrl(), Options(server.NewSession("p")));
    bool timedOut = false;
    manager.Root().Emit(
        "stale", Json::array(), [](const Json&) {}, 2000, [&] { timedOut = true; });
    // The time-out runs although there is no connection yet, and it must also take the packet out
    // of the queue. The check on the server's record below would find it otherwise.
    loop.Advance(2.0);
    EXPECT_TRUE(timedOut);
    manager.Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return manager.Root().Connected(); }));
    // An empty record proves something only after this: a stale packet would have left on
    // connecting, ahead of the probe.
    Sync(manager.Root());
    EXPECT_TRUE(server.Records("event", "stale").empty());
}

TEST_F(SocketManagerTest, ReservedNamesAndBinaryDataAreRefused) {
    StandInServer server;
    SocketManager manager(server.SocketUrl(), Options(server.NewSession("p")));
    // The client raises events of these names itself. The manager is not opened in this test, so
    // the refusal has to come from the call and not from a later send.
    for (const char* name : {"connect", "disconnect", "error", "reconnect", "reconnecting", "reconnect_failed"}) {
        EXPECT_THROW(manager.Root().Emit(name), engine::InvalidOperationException) << name;
    }
    // A binary value inside the arguments, tried through each way of emitting: plain, with
    // acknowledgement and time-out, and volatile.
    Json binary = Json::array({Json::binary({1, 2, 3})});
    EXPECT_THROW(manager.Root().Emit("match", binary), engine::InvalidOperationException);
    EXPECT_THROW(manager.Root().Emit(
                     "match", binary, [](const Json&) {}, 2000, [] {}),
                 engine::InvalidOperationException);
    EXPECT_THROW(manager.Root().EmitVolatile("match", binary), engine::InvalidOperationException);
}

TEST_F(SocketManagerTest, ServerEventsReachEveryHandlerAndAFailingOneIsLogged) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "p", events);
    std::vector<std::string> calls;
    manager->Root().On("state",
                       [&](const Json& args) { calls.push_back("a:" + args[0]["status"].get<std::string>()); });
    // Placed between two working handlers, so the test shows that the exception neither stops the
    // handler after it nor escapes into the loop.
    manager->Root().On("state", [&](const Json&) { throw std::runtime_error("boom"); });
    manager->Root().On("state", [&](const Json& args) { calls.push_back("c:" + std::to_string(args.size())); });
    // Has to exist before the push, or the error could be logged before anything captures it.
    engine::LogCapture log;
    // The braces make an array of two arguments, {"status":"FREE"} and 2, hence "c:2" from the
    // handler that reports the count.
    server.Post("push", {{"event", "state"}, {"args", {{{"status", "FREE"}}, 2}}});
    ASSERT_TRUE(loop.PumpUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"a:FREE", "c:2"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
}

TEST_F(SocketManagerTest, RemoveAllHandlersAlsoUnbindsTheConnectionEvents) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "p", events);
    int pushes = 0;
    manager->Root().On("hello", [&](const Json&) { ++pushes; });
    // This also takes away the handlers that Events bound. Close would otherwise add
    // "disconnect:io client disconnect", so a list that still holds just "connect" proves they are
    // gone.
    manager->Root().RemoveAllHandlers();
    server.Post("push", {{"event", "hello"}});
    Sync(manager->Root());
    manager->Close();
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(events.seen, std::vector<std::string>{"connect"});
}

TEST_F(SocketManagerTest, AfterADroppedConnectionItReconnectsAtTheDrawnDelayWithHandlersBoundOnce) {
    StandInServer server;
    Events events;
    int cookies = 0;
    auto options = Options(server.NewSession("p"));
    auto cookie = options.cookieHeader;
    // Wraps the first callback to count its calls. Two at the end, one for each handshake, show
    // that the header is fetched anew for a reconnection and not remembered.
    options.cookieHeader = [&](const std::string& url) {
        ++cookies;
        return cookie(url);
    };
    SocketManager manager(server.SocketUrl(), options);
    events.Bind(manager.Root());
    int hellos = 0;
    manager.Root().On("hello", [&](const Json&) { ++hellos; });
    manager.Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return manager.Root().Connected(); }));
    const std::string firstId = manager.Root().Id();

    server.Post("close", {{"how", "transport"}});
    ASSERT_TRUE(loop.PumpUntil([&] { return events.Has("disconnect:transport close"); }));
    EXPECT_FALSE(manager.Root().Connected());
    EXPECT_EQ(manager.State(), ConnectionState::Reconnecting);

    // 500 ms less floor(0.25 * 0.3 * 500) = 463 ms.
    loop.Advance(0.462);
    EXPECT_FALSE(events.Has("reconnecting:1"));
    loop.Advance(0.001);
    EXPECT_TRUE(events.Has("reconnecting:1"));
    ASSERT_TRUE(loop.PumpUntil([&] { return manager.Root().Connected(); }));
    EXPECT_NE(manager.Root().Id(), firstId);
    // The order matters to users of the socket: the attempt is announced, "reconnect" gives its
    // number, and "connect" comes last.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"connect", "disconnect:transport close", "reconnecting:1",
                                                     "reconnect:1", "connect"}));
    EXPECT_EQ(cookies, 2);

    server.Post("push", {{"event", "hello"}});
    Sync(manager.Root());
    // If reconnecting had bound the handlers a second time, this one push would count twice.
    EXPECT_EQ(hellos, 1);
    EXPECT_EQ(server.Records("connection").size(), 2u);
}

TEST_F(SocketManagerTest, AServerThatIsDownAtStartIsTriedAtGrowingDelaysThenGivenUp) {
    StandInServer server;
    const std::string url = server.SocketUrl();
    server.Server().Stop();
    auto options = Options("");
    options.reconnectionAttempts = 4;
    options.random = [] { return 0.0; }; // no randomisation: 500, 1000, 2000, 2000 (the largest)
    SocketManager manager(url, options);
    Events events;
    events.Bind(manager.Root());
    manager.Open();
    // The failed first try gives one error and is not counted as an attempt. Waiting for it
    // matters, as the first delay starts at the failure.
    ASSERT_TRUE(loop.PumpUntil([&] { return events.seen.size() == 1; }));
    int attempt = 0;
    for (double delay : {0.5, 1.0, 2.0, 2.0}) {
        ++attempt;
        loop.Advance(delay - 0.001);
        EXPECT_FALSE(events.Has("reconnecting:" + std::to_string(attempt))) << attempt;
        loop.Advance(0.001);
        EXPECT_TRUE(events.Has("reconnecting:" + std::to_string(attempt))) << attempt;
        // One entry for the first error and two for each attempt, its "reconnecting" and its
        // error: 3, 5, 7 and 9. The comparison is not exact because the fourth failure also adds
        // "reconnect_failed", which makes 10.
        ASSERT_TRUE(loop.PumpUntil([&] { return events.seen.size() >= static_cast<std::size_t>(2 * attempt + 1); }));
    }
    ASSERT_EQ(events.seen.size(), 10u);
    EXPECT_EQ(events.seen.back(), "reconnect_failed");
    // The even places 0, 2, 4, 6 and 8 hold the errors: the first one and one after each of the
    // four attempts.
    for (std::size_t i = 0; i < 9; i += 2) {
        EXPECT_EQ(events.seen[i].rfind("error:", 0), 0u) << events.seen[i];
    }
    EXPECT_EQ(manager.State(), ConnectionState::Closed);
    // Longer than the largest delay, so a fifth attempt would add to the list here.
    loop.Advance(10.0);
    EXPECT_EQ(events.seen.size(), 10u);
}

TEST_F(SocketManagerTest, AServerRestartedWhileTheClientRetriesIsReconnectedToWithTheSameSession) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "player-9", events);
    server.Server().Stop();
    ASSERT_TRUE(loop.PumpUntil([&] { return events.Has("disconnect:transport close"); }));
    loop.Advance(0.463);
    // The first attempt has to fail before the server comes back, or it might succeed and
    // "reconnect:2" would not appear.
    ASSERT_TRUE(loop.PumpUntil([&] { return events.Count("error:Connection refused") == 1; }));
    server.Server().Start();
    // The second delay is 1000 - floor(0.25 * 0.3 * 1000) = 925 ms, so 2 seconds bring it due. The
    // client still sends its old cookie, and the restarted server has to know the player by it.
    loop.Advance(2.0);
    ASSERT_TRUE(loop.PumpUntil([&] { return manager->Root().Connected(); }));
    EXPECT_EQ(server.Get("sockets")[0]["user"], "player-9");
    EXPECT_TRUE(events.Has("reconnect:2"));
}

// A client that must not give up: after the budget it says so once and goes on at the longest delay; back
// online, a later drop gets the whole budget again.
TEST_F(SocketManagerTest, AfterTheLastAttemptItKeepsTryingAtTheLongestDelayUntilTheServerIsBack) {
    StandInServer server;
    auto options = Options(server.NewSession("p"));
    options.reconnectionAttempts = 2;
    options.random = [] { return 0.0; }; // 500, 1000, then the largest, 2000
    options.keepTrying = true;
    SocketManager manager(server.SocketUrl(), options);
    Events events;
    events.Bind(manager.Root());
    manager.Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return manager.Root().Connected(); }));
    server.Server().Stop();
    ASSERT_TRUE(loop.PumpUntil([&] { return events.Has("disconnect:transport close"); }));
    int attempt = 0;
    // The first two delays use up the budget of 2; the six that follow are attempts beyond it,
    // each at the largest delay.
    for (double delay : {0.5, 1.0, 2.0, 2.0, 2.0, 2.0, 2.0, 2.0}) {
        ++attempt;
        const std::string name = "reconnecting:" + std::to_string(attempt);
        loop.Advance(delay - 0.001);
        EXPECT_FALSE(events.Has(name)) << attempt;
        loop.Advance(0.001);
        EXPECT_TRUE(events.Has(name)) << attempt;
        // Each failure is awaited before the clock moves again, since the next delay starts from
        // it. Advancing sooner would put the one-millisecond checks above out of step.
        ASSERT_TRUE(loop.PumpUntil([&] { return events.Count("error:Connection refused") == attempt; })) << attempt;
    }
    // Told once when the budget ran out, and not repeated for the attempts after it. The state
    // stays Reconnecting, where a manager without keepTrying would be Closed.
    EXPECT_EQ(events.Count("reconnect_failed"), 1);
    EXPECT_EQ(manager.State(), ConnectionState::Reconnecting);

    server.Server().Start();
    loop.Advance(2.0);
    ASSERT_TRUE(loop.PumpUntil([&] { return manager.Root().Connected(); }));
    // Eight attempts failed, so this is the ninth: the numbering runs on past the budget.
    EXPECT_TRUE(events.Has("reconnect:9"));

    server.Post("close", {{"how", "transport"}});
    ASSERT_TRUE(loop.PumpUntil([&] { return events.Count("disconnect:transport close") == 2; }));
    // Half a second is enough again, because a successful connection puts the delays back to the
    // start; at the largest delay nothing would happen yet. The third "connect" follows the first
    // one and the one after the restart.
    loop.Advance(0.5);
    ASSERT_TRUE(loop.PumpUntil([&] { return events.Count("connect") == 3; }));
    EXPECT_EQ(events.seen.back(), "connect");
    EXPECT_EQ(events.Count("reconnect_failed"), 1);

    // Close has to end even a client that keeps trying. With the server stopped and 10 seconds
    // gone, a leftover attempt would show as a state other than Closed.
    manager.Close();
    server.Server().Stop();
    loop.Advance(10.0);
    EXPECT_EQ(manager.State(), ConnectionState::Closed);
}

// With its own clock (a tool runs the engine's clock fifty times faster than real time), the reconnection delay
// and an acknowledgement's time-out count that clock, not the engine's.
TEST_F(SocketManagerTest, ItsWaitsCountTheClockItIsGiven) {
    StandInServer server;
    engine::ManualClock own;
    auto options = Options(server.NewSession("p"));
    options.clock = &own;
    SocketManager manager(server.SocketUrl(), options);
    Events events;
    events.Bind(manager.Root());
    manager.Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return manager.Root().Connected(); }));

    // The server withholds its acknowledgement for this one emit, so nothing but the time-out can
    // end the request.
    server.Post("rule", {{"event", "slow"}, {"mode", "drop"}, {"count", 1}});
    int timeouts = 0;
    manager.Root().Emit("slow", Json::array({1}), [](const Json&) {}, 2000, [&] { ++timeouts; });
    // A whole minute on the engine's clock, thirty times the limit, must leave the request
    // waiting.
    loop.Advance(60.0);
    EXPECT_EQ(timeouts, 0);
    // Moving the manual clock runs no code of the client; the loop's step of zero length lets it
    // notice that its time is up.
    own.Advance(2.0);
    loop.Advance(0.0);
    EXPECT_EQ(timeouts, 1);

    server.Post("close", {{"how", "transport"}});
    ASSERT_TRUE(loop.PumpUntil([&] { return events.Has("disconnect:transport close"); }));
    // The same check for the reconnection: the engine's minute starts no attempt, while 463 ms on
    // the given clock do.
    loop.Advance(60.0);
    EXPECT_FALSE(events.Has("reconnecting:1"));
    own.Advance(0.463);
    loop.Advance(0.0);
    EXPECT_TRUE(events.Has("reconnecting:1"));
    ASSERT_TRUE(loop.PumpUntil([&] { return manager.Root().Connected(); }));
}

TEST_F(SocketManagerTest, AServerDisconnectEndsTheSocketUntilItIsOpenedAgain) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "p", events);
    server.Post("close", {{"how", "disconnect"}});
    ASSERT_TRUE(loop.PumpUntil([&] { return events.Has("disconnect:io server disconnect"); }));
    // A disconnect that the server asked for is final, unlike a lost transport. Ten seconds would
    // have covered the first delay of 463 ms many times over.
    loop.Advance(10.0);
    loop.Advance(0.0);
    EXPECT_FALSE(events.Has("reconnecting:1"));
    EXPECT_EQ(manager->State(), ConnectionState::Closed);

    manager->Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return manager->Root().Connected(); }));
    // The handlers stay bound across a manual Open, so the second "connect" is recorded without
    // calling Bind again.
    EXPECT_EQ(events.Count("connect"), 2);
}

TEST_F(SocketManagerTest, CloseDisconnectsPolitelyAndNothingReconnects) {
    StandInServer server;
    Events events;
    auto manager = Connect(server, "p", events);
    manager->Close();
    // Checked without running the loop in between: the event is raised inside Close itself.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"connect", "disconnect:io client disconnect"}));
    ASSERT_TRUE(loop.PumpUntil([&] { return server.Records("disconnect").size() == 1; }));
    // This reason means that the server received a disconnect packet. Had the client merely
    // dropped the connection, the server would have recorded a transport reason.
    EXPECT_EQ(server.Records("disconnect")[0]["reason"], "client namespace disconnect");
    loop.Advance(10.0);
    EXPECT_EQ(server.Records("connection").size(), 1u);
}

TEST_F(SocketManagerTest, ItAnswersPingsAndNoticesAServerThatFellSilent) {
    StandInServer server;
    // Must come before Connect, because the settings hold for connections made afterwards. A ping
    // is due after 150 ms and its pong within another 150 ms.
    server.SetHeartbeat(150, 150);
    Events events;
    auto manager = Connect(server, "p", events);
    // Several ping intervals pass with the connection kept up by our pongs.
    for (int i = 0; i < 6; ++i) {
        // A real sleep, since the server's timers do not follow the test's clock. Six rounds last
        // at least 600 ms, twice the 300 ms a silent client would survive, and Sync lets the
        // client answer in between.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Sync(manager->Root());
    }
    EXPECT_TRUE(server.Records("disconnect").empty());
    EXPECT_EQ(events.Count("disconnect:ping timeout"), 0);

    // The connection stays open but nothing more comes through it, so no close can tell the
    // client. It has to conclude from the missing pings that the server is gone.
    server.Post("close", {{"how", "mute"}});
    ASSERT_TRUE(loop.PumpUntil([&] { return events.Has("disconnect:ping timeout"); }));
    EXPECT_EQ(manager->State(), ConnectionState::Reconnecting);
}

TEST_F(SocketManagerTest, AnUnusableAddressIsReportedAsAnError) {
    SocketManager manager("ftp://example/", Options(""));
    Events events;
    events.Bind(manager.Root());
    manager.Open();
    ASSERT_TRUE(loop.PumpUntil([&] { return !events.seen.empty(); }));
    // Only the beginning is compared, leaving the rest of the message free to change.
    EXPECT_EQ(events.seen[0].rfind("error:invalid address", 0), 0u) << events.seen[0];
}

// What the client makes of frames a broken or hostile server might send.
struct RawCase {
    // Becomes part of the test's name, so it must be unique in the list and consist of letters and
    // digits.
    const char* name;
    std::vector<std::string> frames;
    bool binary;
    bool closes; // else dropped: the socket stays connected
};

// Joins the fixture's helpers with the parameter, so that the test body can use both Connect and
// GetParam.
class MalformedFrameTest : public SocketManagerTest, public ::testing::WithParamInterface<RawCase> {};

// Two outcomes are told apart. A frame that breaks the Engine.IO layer closes the connection with
// "parse error"; the other cases must leave it as it was, without an event, and still able to
// deliver what follows.
TEST_P(MalformedFrameTest, ClosesOrIgnoresCleanly) {
    const RawCase& c = GetParam();
    StandInServer server;
    Events events;
    auto manager = Connect(server, "p", events);
    engine::LogCapture log;
    server.Post("raw", {{"frames", c.frames}, {"binary", c.binary}});
    if (c.closes) {
        ASSERT_TRUE(loop.PumpUntil([&] { return events.Has("disconnect:parse error"); })) << c.name;
        // Closed, then reconnected as after any drop.
        loop.Advance(0.5);
        ASSERT_TRUE(loop.PumpUntil([&] { return manager->Root().Connected(); })) << c.name;
    } else {
        // The raw frames were sent ahead of the answer to this probe, so they have been handled
        // when it returns.
        Sync(manager->Root());
        EXPECT_TRUE(manager->Root().Connected()) << c.name;
        EXPECT_EQ(events.seen, std::vector<std::string>{"connect"}) << c.name;
        // The events after it still arrive.
        bool after = false;
        // Proves that the bad frame left no half-finished state behind which would swallow the
        // next good one.
        manager->Root().On("after", [&](const Json&) { after = true; });
        server.Post("raw", {{"frames", {R"(42["after",1])"}}, {"binary", false}});
        EXPECT_TRUE(loop.PumpUntil([&] { return after; })) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, MalformedFrameTest,
    ::testing::Values(RawCase{"UnknownEngineType", {"9hello"}, false, true}, RawCase{"EmptyFrame", {""}, false, true},
                      RawCase{"SecondOpenPacket", {R"(0{"sid":"x","pingInterval":1,"pingTimeout":1})"}, false, true},
                      RawCase{"UnknownSocketType", {"47[1]"}, false, false},
                      RawCase{"BrokenJson", {R"(42["state",{)"}, false, false},
                      RawCase{"LoneSurrogateInAName", {R"(42["users",{"name":"Sara\ud83d"}])"}, false, false},
                      RawCase{"EventWithoutName", {"42[1,2]"}, false, false},
                      RawCase{"EventNotAnArray", {R"(42{"a":1})"}, false, false},
                      RawCase{"AckNotAnArray", {"4317{}"}, false, false},
                      RawCase{"HugeAckId", {"43999999999999999999999[1]"}, false, false},
                      RawCase{"DisconnectWithPayload", {"41[1]"}, false, false},
                      RawCase{"BinaryEventRefused", {R"(451-["state",{"_placeholder":true,"num":0}])"}, false, false},
                      RawCase{"StrayBinaryFrame", {"\x01\x02"}, true, false},
                      RawCase{"AckForNoRequest", {"4342[true]"}, false, false},
                      RawCase{"OtherNamespace", {R"(42/admin,["state",1])"}, false, false},
                      RawCase{"ReservedEventName", {R"(42["connect"])"}, false, false},
                      RawCase{"SecondConnect", {R"(40{"sid":"other"})"}, false, false},
                      RawCase{"NoopAndPong", {"6", "3"}, false, false}),
    [](const ::testing::TestParamInfo<RawCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// On the real clock: the server's own record shows the client waiting its drawn delay before each reconnection.
TEST(SocketReconnectionTimingTest, TheServersRecordShowsTheDelayBeforeEachReconnection) {
    engine::Application app; // the system clock
    pooltest::SocketStandIn server;
    net::socketio::ManagerOptions options;
    options.reconnectionAttempts = 10;
    options.reconnectionDelayMs = 500;
    options.reconnectionDelayMaxMs = 2000;
    options.randomizationFactor = 0.3;
    options.random = [] { return 0.25; }; // 500 - floor(0.25 * 0.3 * 500) = 463 ms
    const std::string cookie = server.NewSession("timed");
    options.cookieHeader = [cookie](const std::string&) { return cookie; };
    SocketManager manager(server.SocketUrl(), options);
    // Steps the application in real time for at most 10 seconds. The condition is evaluated once
    // more at the end, so one that came true in the last step still counts.
    auto runUntil = [&](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            app.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    manager.Open();
    ASSERT_TRUE(runUntil([&] { return manager.Root().Connected(); }));
    for (std::size_t drop = 1; drop <= 3; ++drop) {
        server.Post("close", {{"how", "transport"}});
        // The first connection is already in the record, so drop number 1 waits for two. Going on
        // only after the reconnection is recorded keeps the two lists in step and lets each drop
        // start again from the first delay.
        ASSERT_TRUE(runUntil([&] { return server.Records("connection").size() == drop + 1; }));
    }
    auto disconnects = server.Records("disconnect");
    auto connections = server.Records("connection");
    for (std::size_t i = 0; i < 3; ++i) {
        // Disconnect i is paired with connection i + 1, as connection 0 came before any drop. Both
        // times were recorded by the server, so no difference between two clocks gets in. The gap
        // also includes noticing the drop and the new handshake, so it can only serve as a lower
        // bound.
        const double gap = connections[i + 1]["t"].get<double>() - disconnects[i]["t"].get<double>();
        // A timer never fires early; how much later it fires is the machine's business.
        EXPECT_GE(gap, 463.0) << "reconnection " << i + 1;
        ::testing::Test::RecordProperty("reconnection_" + std::to_string(i + 1) + "_ms", std::to_string(gap));
    }
}

} // namespace
