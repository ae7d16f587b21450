// The socket client against the stand-in server: its start-up step, the events it binds, the queued match
// requests and what their acknowledgements change.
#include "ConnectedClient.h"

#include "tests/foundation/TempFolder.h"

#include "app/routing/AppRouter.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Settings.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBUser.h"
#include "match/offline/OfflineGameProvider.h"
#include "net/auth/Authenticator.h"
#include "net/auth/SessionCookies.h"
#include "net/socket/MorvixExtensions.h"
#include "net/socket/MorvixSocket.h"
#include "net/socket/NavigateToGame.h"
#include "net/socket/NetworkManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace {

using pool::json::Json;
using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;
namespace Auth = Tavrin::Network::Auth;

// Renders a Unix time in milliseconds as the round-trip text a time reply carries, so a test can
// place the server's clock a chosen distance from the device's.
std::string Iso(std::int64_t unixMs) { return engine::DateTime::FromUnixMs(unixMs).ToRoundTrip(); }

// Builds a shot in which only the number varies. The cue ball and direction values lie outside the
// 32-bit range (-2727304232 is below -2147483648, 27487791104 above 4294967295), so a payload that
// narrowed them would no longer equal the shot it was made from.
GameSockets::PoolShot Shot(int number) {
    GameSockets::PoolShot s;
    s.shotNumber = number;
    s.cueBallX = -2727304232;
    s.shotDirectionX = 27487791104;
    s.topSpin = 5;
    return s;
}

// A signed-in player "player-1" whose session cookie is in the jar, a fresh data folder, the server's address in
// the settings, and the route context's app state.
class MorvixSocketTest : public ::testing::Test {
protected:
    // Puts the address, cookie, user and registry entries in place without touching MorvixSocket,
    // so each test decides when the client is first built and it finds all of them ready.
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path());
        const std::string option = "--server-url=" + server.Server().BaseUrl();
        // The first entry takes the slot of the program name. The second points into the option
        // string, which therefore has to stay alive through the parse.
        const char* argv[] = {"test", option.c_str()};
        engine::Settings::ParseCommandLine(2, argv);
        const std::string cookie = server.NewSession("player-1");
        Auth::SessionCookies::Jar()->SetCookie(server.Server().BaseUrl(), cookie + "; Path=/");
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->UserId = "player-1";
        Auth::Authenticator::SetUser(user);
        appState = std::make_shared<app::AppState>();
        // Only the app state is filled in. A test that reaches one of the other four dependencies
        // through this context would find null.
        Registry::SingletonRegister<RouteContext>::instance() =
            std::make_shared<RouteContext>(nullptr, nullptr, appState, nullptr, nullptr);
        Registry::SingletonRegister<AppRouter>::instance() = std::make_shared<AppRouter>();
    }
    // What is cleared here is mostly process-wide: the socket instance, the static events, the
    // clock offset, the signed-in user and the registry. Handlers set by a test capture its locals
    // by reference, so one left in place would refer to variables that no longer exist when the
    // next test raises the event.
    void TearDown() override {
        // Null when a test made no manager or has already destroyed it itself; the check keeps an
        // object from being destroyed twice.
        if (managerObject) {
            engine::Object::Destroy(managerObject);
        }
        // Comes after the manager's destruction, so in the usual case the manager goes away while
        // the socket it subscribed to still exists. The opposite order has a test of its own
        // below.
        MorvixSocket::ResetInstance();
        MorvixSocket::OnAccessBlockedError = nullptr;
        MorvixSocket::OnInteract.Clear();
        MorvixSocket::OnMatchObjectivesUpdated.Clear();
        MorvixExtensions::offset = 0;
        Auth::Authenticator::Reset();
        Auth::SessionCookies::Forget();
        Registry::SingletonRegister<RouteContext>::instance().reset();
        Registry::SingletonRegister<AppRouter>::instance().reset();
        Registry::Clear();
        engine::Settings::Reset();
        engine::Paths::Reset();
    }

    // The created object is remembered so that TearDown can destroy it. A second call in one test
    // would overwrite that pointer and leave the first object behind, so a test that needs two
    // managers creates the second by hand.
    NetworkManager* MakeNetworkManager() {
        managerObject = engine::GameObject::Create("NetworkManager");
        return managerObject->AddComponent<NetworkManager>();
    }

    // Runs the start-up step to its end.
    std::optional<bool> Initialize(NetworkManager* nm) {
        // Empty means the step has not ended, which keeps that case apart from a step that ended
        // with false.
        std::optional<bool> result;
        // The lambda captures nothing and receives the manager and the result as parameters. A
        // coroutine keeps its parameters in its own frame, while captures belong to the lambda
        // object and are gone once that object is.
        auto step = [](NetworkManager* m, std::optional<bool>& out) -> engine::Task<void> {
            out = co_await m->InitializeAsync();
        };
        step(nm, result).Forget();
        // The return value is not checked: if the wait runs out, the empty result goes back to the
        // caller and equals neither true nor false, so the caller's comparison fails.
        loop.PumpUntil([&] { return result.has_value(); });
        return result;
    }

    // The socket connected through the start-up step.
    MorvixSocket& Connected() {
        // EXPECT is used in this helper because the ASSERT macros return from the function without
        // a value, which one that returns a reference cannot do.
        auto ok = Initialize(MakeNetworkManager());
        EXPECT_EQ(ok, std::optional<bool>(true));
        return MorvixSocket::Instance();
    }

    // For waits that end only as the test clock moves on, such as a pause in the request queue, a
    // reconnection delay or a time-out.
    bool PumpAdvancing(const std::function<bool()>& done) { return loop.PumpAdvancing(done); }

    // Collects the first argument of each recorded emit of the event. For "match" that is the
    // object with its action and data, so a test can compare both the contents and the order of
    // the requests.
    std::vector<Json> Sent(const std::string& event) {
        std::vector<Json> out;
        for (const auto& r : server.Records("event", event)) {
            out.push_back(r["args"][0]);
        }
        return out;
    }
    // The acknowledgement's arguments as a list: a Json braced from one Json is that Json with clang, a list of
    // it with gcc.
    void Reply(const std::string& event, const std::vector<Json>& args, int count = 1) {
        // The vector becomes one Json array holding the acknowledgement's arguments, so a reply
        // with a single object is a list of one. The count is the number of requests the rule
        // answers; a test that sends two requests expecting the same reply passes 2.
        server.Post("rule", {{"event", event}, {"mode", "reply"}, {"count", count}, {"reply", Json(args)}});
    }

    foundation::testing::TempFolder data;
    pooltest::FrameLoop loop;
    pooltest::SocketStandIn server;
    std::shared_ptr<app::AppState> appState;
    // TearDown destroys this object. A test that destroys it earlier must set the pointer back to
    // null.
    engine::GameObject* managerObject = nullptr;
    engine::LogCapture log;
};

TEST_F(MorvixSocketTest, StartUpIsTrueOnlyOnceTheStateIsAcknowledged) {
    NetworkManager* nm = MakeNetworkManager();
    // Set before the step starts, so the first state request already meets the delay. Set later,
    // it could lose the race against an immediate answer.
    server.Post("rule", {{"event", "state"}, {"mode", "delay"}, {"delayMs", 300}, {"count", 1}});
    std::optional<bool> result;
    // The step is written out here because the Initialize helper pumps to the end, and this test
    // has to look at the result halfway.
    auto step = [](NetworkManager* m, std::optional<bool>& out) -> engine::Task<void> {
        out = co_await m->InitializeAsync();
    };
    step(nm, result).Forget();
    // Once the server has recorded the request, the answer is still held back for up to 300 ms.
    // The check that follows falls into that gap, with the connection open and the state not yet
    // acknowledged.
    ASSERT_TRUE(loop.PumpUntil([&] { return !server.Records("event", "state").empty(); }));
    EXPECT_FALSE(result.has_value()) << "true before the state acknowledgement";
    ASSERT_TRUE(loop.PumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_TRUE(log.Contains("[Network Manager]->[<color=yellow> Socket Connected + State received</color>]"));
    // One connection asks for the time once and for the state once; a doubled subscription to the
    // connect event would show here as 2.
    EXPECT_EQ(server.Records("event", "time").size(), 1u);
    EXPECT_EQ(server.Records("event", "state").size(), 1u);
}

// Covers both ways of having no player: no user at all, and a user object whose id was never
// filled in.
TEST_F(MorvixSocketTest, WithoutASignedInUserTheStepIsFalseAndTheSocketStaysShut) {
    Auth::Authenticator::SetUser(nullptr);
    EXPECT_EQ(Initialize(MakeNetworkManager()), std::optional<bool>(false));
    auto blank = std::make_shared<Tavrin::Network::Models::User>();
    Auth::Authenticator::SetUser(blank);
    // The second run uses the manager made for the first, since another component would destroy
    // itself and not become the instance.
    EXPECT_EQ(Initialize(NetworkManager::instance), std::optional<bool>(false));
    EXPECT_TRUE(log.Contains("[Network Manager]->[<color=yellow> network manager user id is null</color>]"));
    // The step has to give up before it opens anything, so the server must not have seen even a
    // connection that was closed again.
    EXPECT_TRUE(server.Records("connection").empty());
}

TEST_F(MorvixSocketTest, AStateNeverAcknowledgedEndsTheStepFalseAfterTenSeconds) {
    NetworkManager* nm = MakeNetworkManager();
    // The rule is in place before the step starts, so the state request is received but its
    // acknowledgement withheld. The connection itself is healthy, which leaves the time limit as
    // the way out.
    server.Post("rule", {{"event", "state"}, {"mode", "drop"}});
    std::optional<bool> result;
    auto step = [](NetworkManager* m, std::optional<bool>& out) -> engine::Task<void> {
        out = co_await m->InitializeAsync();
    };
    step(nm, result).Forget();
    ASSERT_TRUE(loop.PumpUntil([&] { return !server.Records("ack-dropped", "state").empty(); }));
    // Stops just short of the 10 s limit. The 0.2 s further down brings the total to 10.1 s, so
    // the limit is bracketed from both sides.
    loop.Advance(9.9);
    // The condition never holds, so the loop simply runs until its limit. That gives a result that
    // came too early the chance to show before it is checked.
    loop.PumpUntil([] { return false; }, 50);
    EXPECT_FALSE(result.has_value());
    loop.Advance(0.2);
    ASSERT_TRUE(loop.PumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);
    EXPECT_TRUE(log.Contains("Socket init timed out after 10000ms (state response not received)."));
    // A step that timed out must take its handlers off the state channel. Otherwise a late state
    // would still reach a step that has ended, and each new attempt would add another set.
    EXPECT_FALSE(MorvixSocket::Instance().state.OnState.HasHandlers()) << "the step's subscriptions stay";
}

TEST_F(MorvixSocketTest, EveryReconnectionAsksTheTimeAndTheStateAgain) {
    MorvixSocket& socket = Connected();
    int connects = 0;
    // Subscribed after the first connection, so this counter sees the reconnection alone and ends
    // at 1, while the log and the server's records, which cover both connections, end at 2.
    socket.OnConnect.Subscribe([&] { ++connects; });
    // The server drops the transport without the client asking for it, which is the kind of loss
    // that starts a reconnection.
    server.Post("close", {{"user", "player-1"}, {"how", "transport"}});
    // The reconnection waits for a delay on the test clock, so the clock has to advance here;
    // pumping alone would not get there.
    ASSERT_TRUE(PumpAdvancing([&] { return connects == 1 && socket.IsConnected(); }));
    ASSERT_TRUE(loop.PumpUntil([&] { return server.Records("event", "state").size() == 2; }));
    EXPECT_EQ(server.Records("connection").size(), 2u);
    EXPECT_EQ(server.Records("event", "time").size(), 2u);
    EXPECT_EQ(connects, 1);
    int connectLines = 0;
    for (const auto& line : log.Texts(engine::LogLevel::Info)) {
        // A search from the end limited to position 0 matches only at the start of the line, which
        // makes this a prefix test.
        connectLines += line.rfind("[Socket]->[<color=yellow>Connected : ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(connectLines, 2);
    EXPECT_TRUE(log.Contains("[Socket]->[reconnect]"));
}

// A server away past the ten reconnection attempts: the player is told once, the socket goes on trying and, when
// the server is back, connects and asks for the state again.
TEST_F(MorvixSocketTest, AfterEveryReconnectionAttemptTheConnectionIsLostToldAndStillTried) {
    MorvixSocket& socket = Connected();
    int lost = 0;
    socket.OnConnectionLost.Subscribe([&] { ++lost; });
    server.Server().Stop();
    // The loss has to be noticed first, because the reconnection delays start from that moment.
    // Advancing the clock earlier would use up time that no attempt is waiting for.
    ASSERT_TRUE(loop.PumpUntil([&] { return !socket.IsConnected(); }));
    // Ten attempts take at most 500 + 1000 + 2000 * 8 ms, with the randomisation of 0.3.
    for (int i = 0; i < 300 && lost == 0; ++i) {
        // The delays sum to 17.5 s, or 22.75 s with 30 percent added, and 300 steps of 0.1 s give
        // 30 s. The clock moves in small steps with a pump after each, so the real network work of
        // a failing attempt can finish before the next delay is counted.
        loop.Advance(0.1);
        loop.PumpUntil([] { return false; }, 1);
    }
    ASSERT_EQ(lost, 1);
    EXPECT_TRUE(socket.ConnectionLost());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Socket]->[Connection lost]"));
    for (int i = 0; i < 100; ++i) { // another 10 s away
        loop.Advance(0.1);
        loop.PumpUntil([] { return false; }, 1);
    }
    // The loss is reported once for the whole outage. The attempts of these further 10 s must not
    // raise the event again, or the player would be told repeatedly.
    EXPECT_EQ(lost, 1);
    // A closed socket would have stopped trying. Any other state leaves room for the reconnection
    // checked next.
    EXPECT_NE(socket.SocketState(), net::socketio::ConnectionState::Closed);

    server.Server().Start();
    ASSERT_TRUE(PumpAdvancing([&] { return socket.IsConnected(); }));
    // A successful connection takes the flag back, so code that reads it does not go on treating
    // the player as offline.
    EXPECT_FALSE(socket.ConnectionLost());
    ASSERT_TRUE(loop.PumpUntil([&] { return !server.Records("event", "state").empty(); }));
}

TEST_F(MorvixSocketTest, TheServerClockOffsetComesFromTheTimeAcknowledgement) {
    // The reply is built from the same clock the client measures with, and nothing advances it in
    // this test, so the offset can be compared exactly: device + 3000 minus device is 3000.
    const std::int64_t device = engine::Clock::Current().UtcUnixMs();
    Reply("time", {{{"ack", true}, {"error", ""}, {"data", Iso(device + 3000)}}});
    Connected();
    // Start-up ends on the state acknowledgement, so the answer to the time request may still be
    // on its way and is awaited separately.
    ASSERT_TRUE(loop.PumpUntil([] { return MorvixExtensions::offset != 0; }));
    EXPECT_EQ(MorvixExtensions::offset, 3000);
    EXPECT_EQ(MorvixExtensions::UTCNowWithOffset() - engine::Clock::Current().UtcUnixMs(), 3000);
    EXPECT_TRUE(log.Contains("[Socket]->[Server Time  "));

    // A reply with an error leaves the offset as it was (and is still logged).
    Reply("time", {{{"ack", false}, {"error", "busy"}, {"data", Iso(device + 9000)}}});
    bool called = false;
    MorvixSocket::Instance().GetServerTime([&](const MorvixServerTime&) { called = true; });
    // The start-up request accounts for the first time acknowledgement, so the second record
    // belongs to the call just made.
    ASSERT_TRUE(loop.PumpUntil([&] { return server.Records("ack", "time").size() == 2; }));
    // The record shows that the server has answered. The client still needs some frames to read
    // the answer before the absence of a callback means anything.
    loop.PumpUntil([] { return false; }, 50);
    EXPECT_FALSE(called);
    EXPECT_EQ(MorvixExtensions::offset, 3000);
}

TEST_F(MorvixSocketTest, OnlyAn403ErrorsPushBlocksAccess) {
    Connected();
    std::vector<int> blocked;
    MorvixSocket::OnAccessBlockedError = [&](int code) { blocked.push_back(code); };
    // The harmless code goes first. Pushes on one connection arrive in order, so by the time the
    // 403 is seen the 500 has been handled too, and a list of exactly one entry shows that it was
    // passed over.
    server.Post("push", {{"user", "player-1"}, {"event", "errors"}, {"args", {{{"code", 500}, {"status", "x"}}}}});
    server.Post("push", {{"user", "player-1"}, {"event", "errors"}, {"args", {{{"code", 403}, {"message", "no"}}}}});
    ASSERT_TRUE(loop.PumpUntil([&] { return !blocked.empty(); }));
    EXPECT_EQ(blocked, std::vector<int>{403});
    EXPECT_TRUE(log.Contains("[Socket]->[<color=yellow>Socket Access Blocked :"));
    // Counts the lines as well, because a check for the text alone would also pass if the 500 had
    // been logged as blocked access.
    const auto lines = log.Texts(engine::LogLevel::Info);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& t) { return t.find("Socket Access Blocked") != t.npos; }),
              1);
}

TEST_F(MorvixSocketTest, AMatchPushMakesTheSocketTheProviderOverAnOfflineOne) {
    Connected();
    // Set after the connection is up, so the push alone can be what replaces the offline provider.
    appState->SetGameProvider(std::make_shared<match::OfflineGameProvider>());
    server.Post("push", {{"user", "player-1"},
                         {"event", "match"},
                         {"args", {{{"matchId", "m1"}, {"status", "PENDING"}}}}});
    ASSERT_TRUE(loop.PumpUntil([&] { return MorvixSocket::Instance().match->LastPendingMatch.has_value(); }));
    // Compares addresses: the provider has to be the live socket instance itself, not another
    // object that behaves like it.
    EXPECT_EQ(appState->GameProvider().get(), &MorvixSocket::Instance());
}

// A voice token is a key to the player's voice room: the packets that carry it are logged with it masked, and
// the match still gets it.
TEST_F(MorvixSocketTest, VoiceTokensInPushesAndAcknowledgementsNeverReachTheLog) {
    MorvixSocket& socket = Connected();
    // The explicit array call keeps the outer level a list of one player. Plain nested braces
    // around a single object can be read as that object instead.
    const Json players = Json::array({{{"id", "player-1"}, {"index", 1}, {"voiceChatToken", "vt-secret-push"}}});
    server.Post("push", {{"user", "player-1"},
                         {"event", "match"},
                         {"args", {{{"matchId", "m1"}, {"status", "PENDING"}, {"players", players}}}}});
    ASSERT_TRUE(loop.PumpUntil([&] { return socket.match->LastPendingMatch.has_value(); }));
    ASSERT_TRUE(socket.match->LastPendingMatch->players);
    // Masking applies to the logged text only. The token kept in the match must be whole, or the
    // voice room could not be joined with it.
    EXPECT_EQ(socket.match->LastPendingMatch->players->at(0).voiceChatToken, "vt-secret-push");

    // The same secret also travels in a move's acknowledgement, which is logged at a different
    // place from a push, so both routes are exercised.
    Json ack = {{"ack", true},
                {"error", ""},
                {"data", {{"matchId", "m1"}, {"players", {{{"id", "player-1"}, {"voiceChatToken", "vt-secret-ack"}}}}}}};
    Reply("match", {ack});
    bool acked = false;
    socket.SendMoveWithTimeout(Shot(3), [&](const Json&) { acked = true; }).Forget();
    ASSERT_TRUE(PumpAdvancing([&] { return acked; }));
    // These two lines show that both packets were in fact logged. Without them the search for the
    // token would also succeed if nothing had been written at all.
    EXPECT_TRUE(log.Contains("Match:"));
    EXPECT_TRUE(log.Contains("Move ack received : "));
    // Both tokens begin with this text, so one search covers the push and the acknowledgement.
    EXPECT_FALSE(log.Contains("vt-secret")) << "a voice token was written to the log";
}

TEST_F(MorvixSocketTest, AStartedMatchNavigatesToTheMatchScene) {
    Connected();
    engine::GameObject* lobby = engine::GameObject::Create("Lobby");
    lobby->AddComponent<NavigateToGame>();
    // The listener subscribes when its Start runs on the next frame. A push handled before that
    // would find nobody to navigate.
    loop.Advance(0.0); // Start
    server.Post("push", {{"user", "player-1"},
                         {"event", "match"},
                         {"args", {{{"matchId", "m1"}, {"status", "STARTED"}}}}});
    const auto& router = Registry::SingletonRegister<AppRouter>::instance();
    ASSERT_TRUE(loop.PumpUntil([&] { return router->NavigationCount() == 1; }));
    EXPECT_EQ(router->LastIntentId(), "start_match");
    engine::Object::Destroy(lobby);
    // Destruction takes effect on the next frame, so one has to pass before the second push;
    // otherwise the old listener could still hear it.
    loop.Advance(0.0);
    server.Post("push", {{"user", "player-1"},
                         {"event", "match"},
                         {"args", {{{"matchId", "m2"}, {"status", "STARTED"}}}}});
    // Waiting for the second match id proves that this push was handled, so the unchanged
    // navigation count means ignored and not merely late. The first push has already filled the
    // optional that is read here.
    ASSERT_TRUE(loop.PumpUntil([&] { return MorvixSocket::Instance().match->LastStartedMatch->matchId == "m2"; }));
    EXPECT_EQ(router->NavigationCount(), 1) << "a destroyed listener no longer navigates";
}

// The socket is reset (a changed base address, the end of a run) while the lobby's listeners still hold
// subscriptions: when they go away they must not build a new socket just to unsubscribe from it.
TEST_F(MorvixSocketTest, ListenersGoingAwayAfterTheSocketIsResetMakeNoNewSocket) {
    MakeNetworkManager();
    engine::GameObject* lobby = engine::GameObject::Create("Lobby");
    lobby->AddComponent<NavigateToGame>();
    loop.Advance(0.0); // Start: both subscribe
    // Existing only looks, whereas Instance builds a socket when there is none. Using Instance in
    // these checks would create the very object whose absence is being tested.
    ASSERT_NE(MorvixSocket::Existing(), nullptr);
    // The order is the point of the test: the socket goes first, and its subscribers are destroyed
    // afterwards with nothing left to unsubscribe from.
    MorvixSocket::ResetInstance();
    engine::Object::Destroy(lobby);
    engine::Object::Destroy(managerObject);
    // Tells TearDown that the object is already gone.
    managerObject = nullptr;
    loop.Advance(0.0);
    EXPECT_EQ(MorvixSocket::Existing(), nullptr);
    EXPECT_EQ(NetworkManager::instance, nullptr);
}

TEST_F(MorvixSocketTest, ASecondNetworkManagerDestroysItselfAndTheFirstKeepsConnecting) {
    NetworkManager* first = MakeNetworkManager();
    // Created directly and not through the helper, so the fixture goes on pointing to the first
    // manager, the one that stays.
    engine::GameObject* again = engine::GameObject::Create("NetworkManager (reloaded)");
    again->AddComponent<NetworkManager>();
    // Gives the extra manager the frame it needs to be destroyed before the first one connects.
    loop.Advance(0.0);
    EXPECT_EQ(NetworkManager::instance, first);
    EXPECT_EQ(Initialize(first), std::optional<bool>(true));
    // If both managers had stayed subscribed, one connection would have asked for the state twice.
    EXPECT_EQ(server.Records("event", "state").size(), 1u) << "one state request per connection";
}

TEST_F(MorvixSocketTest, ShotsGoAsPlayAndPlayAsBotWithTheirAcknowledgements) {
    MorvixSocket& socket = Connected();
    Json ack = {{"ack", true}, {"error", ""}, {"data", {{"matchId", "m1"}, {"forceRetry", true}}}};
    // Two replies, as the player's shot and the bot's shot are separate requests that each use one
    // up.
    Reply("match", {ack}, 2);
    std::vector<Json> acks;
    socket.SendMoveWithTimeout(Shot(12), [&](const Json& a) { acks.push_back(a); }).Forget();
    // The same shot number is used on purpose. The queue refuses a request whose key is already
    // waiting, so without a prefix of its own the bot's shot would be dropped as a copy of the
    // player's.
    socket.SendBotMoveWithTimeout(Shot(12), [&](const Json& a) { acks.push_back(a); }).Forget();
    // The queue leaves 2.5 s between two requests, so the clock must advance before the second one
    // goes out.
    ASSERT_TRUE(PumpAdvancing([&] { return acks.size() == 2; }));
    auto sent = Sent("match");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["action"], "PLAY");
    EXPECT_EQ(sent[1]["action"], "PLAY_AS_BOT") << "botmove_12 does not collide with move_12";
    EXPECT_EQ(sent[0]["data"], pool::json::ToJson(Shot(12)));
    EXPECT_EQ(acks[0], ack);

    std::string error;
    // This local hides the fixture's folder of the same name for the rest of the test.
    match::MatchRootPtr data;
    bool forceRetry = false;
    // Hands the acknowledgement from the callback on to the check that reads it, so sending and
    // reading are tested on the same object: accepted, with match data and the retry flag set.
    EXPECT_TRUE(socket.CheckAck(acks[0], error, data, forceRetry));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->matchId, "m1");
    EXPECT_TRUE(forceRetry);
    EXPECT_TRUE(log.Contains(" *** Sending move request Shot number: 12"));
    EXPECT_TRUE(log.Contains(" *** Sending bot move request Shot number : 12"));
}

TEST_F(MorvixSocketTest, AShotWithoutAcknowledgementFailsAfterTwoSecondsWithNone) {
    MorvixSocket& socket = Connected();
    server.Post("rule", {{"event", "match"}, {"mode", "drop"}, {"count", 1}});
    std::vector<Json> acks;
    socket.SendMoveWithTimeout(Shot(7), [&](const Json& a) { acks.push_back(a); }).Forget();
    ASSERT_TRUE(loop.PumpUntil([&] { return !server.Records("ack-dropped", "match").empty(); }));
    // Just under the 2 s limit counted from the emit, so a callback at this point would have come
    // too early.
    loop.Advance(1.9);
    loop.PumpUntil([] { return false; }, 30);
    EXPECT_TRUE(acks.empty());
    ASSERT_TRUE(PumpAdvancing([&] { return !acks.empty(); }));
    // The callback runs exactly once, with a null Json. That is how a caller recognises a
    // time-out, and CheckAck turns the same null into a refusal with the error "no
    // acknowledgement".
    EXPECT_EQ(acks, std::vector<Json>{Json()});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Move failed (7): Socket timeout"));
}

TEST_F(MorvixSocketTest, ReadinessAndLeaveAreQueuedOnlyOnceAndAFailedReadinessCallsNothing) {
    MorvixSocket& socket = Connected();
    int readyAcks = 0;
    int leaveAcks = 0;
    // With no match id the request is queued under ready_nomatch. The second call comes before a
    // frame has passed, so the first is still waiting and the key is taken.
    socket.SendReadyRequest("", "", "", [&](const Json&) { ++readyAcks; });
    socket.SendReadyRequest("", "", "", [&](const Json&) { ++readyAcks; }); // ready_nomatch is queued already
    socket.SendLeaveRequest([&](const Json&) { ++leaveAcks; });
    ASSERT_TRUE(PumpAdvancing([&] { return readyAcks == 1 && leaveAcks == 1; }));
    auto sent = Sent("match");
    ASSERT_EQ(sent.size(), 2u);
    // The blank tournament ids are sent as null while the blank signature stays an empty string.
    // Comparing the dumped text also pins the order of the fields.
    EXPECT_EQ(sent[0].dump(),
              R"({"action":"READY","data":{"tournamentId":null,"tournamentMatchId":null,"signature":""}})");
    EXPECT_EQ(sent[1].dump(),
              R"({"action":"LEAVE","data":{"gameId":"","gameTypeId":"","gameTypeTableId":""}})");

    server.Post("rule", {{"event", "match"}, {"mode", "drop"}, {"count", 1}});
    // A match id gives this request another key, so it fails for want of an acknowledgement and
    // not as a duplicate.
    socket.SendReadyRequest("s", "t", "m9", [&](const Json&) { ++readyAcks; });
    ASSERT_TRUE(PumpAdvancing([&] { return log.Contains(engine::LogLevel::Error, "SendReadyRequest failed: "); }));
    // Unlike a shot, a failed readiness request never calls its callback; the failure shows in the
    // log alone.
    EXPECT_EQ(readyAcks, 1);
}

TEST_F(MorvixSocketTest, RecallAsksForTheOwnOrTheWatchedMatchAndUpdatesTheChannelFirst) {
    MorvixSocket& socket = Connected();
    // Both slots are filled beforehand so that the finished match can be seen to empty them. Had
    // they started empty, an update that never ran would look the same.
    socket.match->LastStartedMatch = GameSockets::MatchRoot{};
    socket.match->LastPendingMatch = GameSockets::MatchRoot{};
    // A null error counts as no error, just as an empty one does, so this reply is accepted.
    Reply("match", {{{"ack", true}, {"error", nullptr}, {"data", {{"matchId", "m5"}, {"status", "FINISHED"}}}}}, 2);
    std::vector<match::MatchRootPtr> replies;
    bool channelUpdatedFirst = false;
    socket
        .RequestMatchState(
            [&](match::MatchRootPtr r) {
                // Looked at inside the callback, since afterwards it could no longer be told
                // whether the channel changed before or after it. The started slot must already be
                // empty and the finished one filled.
                channelUpdatedFirst = !socket.match->LastStartedMatch && socket.match->LastFinishedMatch;
                replies.push_back(r);
            },
            "")
        .Forget();
    ASSERT_TRUE(PumpAdvancing([&] { return replies.size() == 1; }));
    // A match id turns the request from RECALL, the player's own match, into RECALL_VIEW, a
    // watched one.
    socket.RequestMatchState([&](match::MatchRootPtr r) { replies.push_back(r); }, "m5").Forget();
    ASSERT_TRUE(PumpAdvancing([&] { return replies.size() == 2; }));
    auto sent = Sent("match");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["action"], "RECALL");
    EXPECT_EQ(sent[0]["data"].dump(), R"({"matchId":null})");
    EXPECT_EQ(sent[1]["action"], "RECALL_VIEW");
    EXPECT_EQ(sent[1]["data"].dump(), R"({"matchId":"m5"})");
    ASSERT_TRUE(replies[0]);
    EXPECT_EQ(replies[0]->matchId, "m5");
    EXPECT_TRUE(channelUpdatedFirst);
    EXPECT_FALSE(socket.match->LastPendingMatch.has_value());
    EXPECT_TRUE(log.Contains("--------MatchState Status : {FINISHED}-------------"));

    server.Post("rule", {{"event", "match"}, {"mode", "drop"}, {"count", 1}});
    socket.RequestMatchState([&](match::MatchRootPtr r) { replies.push_back(r); }, "").Forget();
    ASSERT_TRUE(PumpAdvancing([&] { return replies.size() == 3; }));
    // On a time-out the callback still runs, with a null match, so a caller waiting for the state
    // is released and has to handle null.
    EXPECT_EQ(replies[2], nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[MatchState] Request timed out"));
}

TEST_F(MorvixSocketTest, AnInteractionMergesItsConsumablesAndRaisesTheObjectives) {
    MorvixSocket& socket = Connected();
    // Seeds one stored pack with an amount of 5. The reply sets it to 4 and leaves out its id and
    // item key, which makes it visible whether a merge keeps the fields the reply does not
    // mention.
    foundation::LocalDB::Queries::User::UpdateConsumables(
        std::vector<Tavrin::Network::Api::UserConsumable>{{"c1", "player-1", "EMOTE", "EMOTE_PACK", "pack_a", 5}}, true);
    std::vector<std::size_t> objectives;
    // Keeps the size of each raised list, so a single comparison checks both that the event came
    // once and that it held one objective.
    MorvixSocket::OnMatchObjectivesUpdated.Subscribe([&](const GameSockets::PlayerMatchObjectives& o) {
        objectives.push_back(o.matchObjectives->size());
    });
    // The stored pack changes only in what the reply names; the new one is appended.
    Json reply = {{"ack", true},
                  {"error", ""},
                  {"data",
                   {{"action", "INTERACT"},
                    {"consumables", {{{"key", "pack_a"}, {"amount", 4}}, {{"key", "pack_b"}, {"amount", 9}}}},
                    {"matchObjectives", {{"matchObjectives", {{{"id", "o1"}, {"xp", 5}}}}}}}}};
    Reply("match", {reply});
    // Kept only to compare with null. It is not dereferenced after the callback, since it points
    // to an object this test does not own.
    const InteractAcknowledgement* seen = nullptr;
    bool called = false;
    socket
        .InteractWithTimeout("pack_a", "smile",
                             [&](const InteractAcknowledgement* a) {
                                 called = true;
                                 seen = a;
                             })
        .Forget();
    ASSERT_TRUE(PumpAdvancing([&] { return called; }));
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(Sent("match")[0].dump(), R"({"action":"INTERACT","data":{"pack":"pack_a","item":"smile"}})");
    auto stored = foundation::LocalDB::Queries::User::GetConsumables();
    ASSERT_TRUE(stored);
    // Two entries and not three: pack_a was matched by its key and updated in place, and pack_b,
    // which was unknown, was added behind it.
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0].id, "c1");
    EXPECT_EQ((*stored)[0].itemKey, "EMOTE_PACK");
    EXPECT_EQ((*stored)[0].amount, 4);
    EXPECT_EQ((*stored)[1].key, "pack_b");
    EXPECT_EQ((*stored)[1].amount, 9);
    EXPECT_EQ(objectives, std::vector<std::size_t>{1});
    EXPECT_TRUE(log.Contains(" *** Sending INTERACT : pack_a- smile"));
}

// ---- without a server

TEST(MorvixSocketAck, CheckAckTable) {
    // One acknowledgement and the values CheckAck has to leave in its result and its three
    // outputs.
    struct Case {
        const char* ack;
        bool accepted;
        const char* error;
        bool hasData;
        bool forceRetry;
    };
    // Acceptance needs both a true ack and no error text. Data and the retry flag are handed over
    // even when the move is refused, as the fourth row shows, so a caller can still resynchronise
    // from them. A null or unreadable acknowledgement yields neither.
    const Case cases[] = {
        {R"({"ack":true,"error":"","data":{"matchId":"m"}})", true, "", true, false},
        {R"({"ack":true,"error":null,"data":null})", true, "", false, false},
        {R"({"ack":false,"error":"","data":{"matchId":"m"}})", false, "", true, false},
        {R"({"ack":true,"error":"err_game_match_moveIsNotValid","data":{"forceRetry":true}})", false,
         "err_game_match_moveIsNotValid", true, true},
        {"null", false, "no acknowledgement", false, false},
        {R"({"ack":"yes"})", false, "unreadable acknowledgement: ack: expected boolean, got string", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ack);
        // The outputs start with values that are wrong for most rows, so an output CheckAck forgot
        // to write would show. For the null row, "before" must become "no acknowledgement", the
        // match must be cleared and the flag must drop to false.
        std::string error = "before";
        match::MatchRootPtr data = std::make_shared<GameSockets::MatchRoot>();
        bool forceRetry = true;
        const Json ack = pool::json::ParseJson(c.ack).Value();
        EXPECT_EQ(MorvixSocket::Instance().CheckAck(ack, error, data, forceRetry), c.accepted);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(data != nullptr, c.hasData);
        EXPECT_EQ(forceRetry, c.forceRetry);
        std::string error3;
        // The shorter form without the retry flag has to reach the same verdict.
        match::MatchRootPtr data3;
        EXPECT_EQ(MorvixSocket::Instance().CheckAck(ack, error3, data3), c.accepted);
    }
    // This test has no fixture, so it removes the instance that the calls above created.
    MorvixSocket::ResetInstance();
}

TEST(MorvixSocketAck, RecallStatusTable) {
    // The three slots as they should be after the update, given by match id: empty for cleared,
    // "old" for untouched, "new" for replaced.
    struct Case {
        const char* status;
        const char* pending; // "", "old" or "new"
        const char* started;
        const char* finished;
    };
    // The statuses of a match in play fill the started slot and clear the pending one. PENDING
    // replaces only the pending match and leaves a started one alone, FINISHED clears both, and a
    // status outside the known ones, here PAUSED, changes nothing.
    const Case cases[] = {
        {"STARTED", "", "new", "old"},  {"SET_FORMATION", "", "new", "old"}, {"FORMATION", "", "new", "old"},
        {"PLAYED", "", "new", "old"},   {"PENDING", "new", "old", "old"},    {"FINISHED", "", "", "new"},
        {"TIMEDOUT", "", "new", "old"}, {"PAUSED", "old", "old", "old"},
    };
    auto name = [](const std::optional<GameSockets::MatchRoot>& m) { return m ? m->matchId : std::string(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        GameSockets::Match channel;
        GameSockets::MatchRoot old;
        old.matchId = "old";
        // All three slots start filled, so that cleared, untouched and replaced give three
        // different answers.
        channel.LastPendingMatch = channel.LastStartedMatch = channel.LastFinishedMatch = old;
        GameSockets::MatchRoot incoming;
        incoming.matchId = "new";
        incoming.status = c.status;
        // Works on a plain channel object passed to it, so no socket or server is needed.
        MorvixSocket::ApplyRecallStatus(channel, incoming);
        EXPECT_EQ(name(channel.LastPendingMatch), c.pending);
        EXPECT_EQ(name(channel.LastStartedMatch), c.started);
        EXPECT_EQ(name(channel.LastFinishedMatch), c.finished);
    }
}

TEST(MorvixSocketAck, InteractPushTable) {
    struct Case {
        const char* push;
        bool raised;
        const char* warning; // or the error line's start
    };
    // A missing field and an empty one are treated alike. A value of the wrong type fails earlier,
    // while the push is being read, and is reported differently. A null push is dropped without a
    // word.
    const Case cases[] = {
        {R"({"pack":"p","item":"i","userId":"u"})", true, ""},
        {R"({"pack":"p","userId":"u"})", false, "[Emote] Interact event missing pack/item."},
        {R"({"pack":"","item":"i"})", false, "[Emote] Interact event missing pack/item."},
        {R"({})", false, "[Emote] Interact event missing pack/item."},
        {R"({"pack":7,"item":"i"})", false, "[Emote] HandleInteract failed: pack: expected string"},
        {"null", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.push);
        // A fresh capture for each row, so a warning from an earlier row cannot satisfy a later
        // one.
        engine::LogCapture log;
        int raised = 0;
        const auto id = MorvixSocket::OnInteract.Subscribe([&](const MorvixSocket::InteractEvent&) { ++raised; });
        MorvixSocket::HandleInteract(pool::json::ParseJson(c.push).Value());
        // The handler refers to this row's counter and must be off the static event before that
        // counter goes out of scope.
        MorvixSocket::OnInteract.Unsubscribe(id);
        EXPECT_EQ(raised, c.raised ? 1 : 0);
        // An empty text in the table stands for silence, so those rows require that nothing at all
        // was logged.
        if (*c.warning) {
            EXPECT_TRUE(log.Contains(c.warning));
        } else {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
}

TEST(MorvixSocketAck, ObjectivesAreRaisedOnlyForAnAcceptedInteractionWithSome) {
    struct Case {
        const char* ack;
        bool raised;
    };
    // The first row meets every condition and the others break one each: another action, an empty
    // list, no list, a false ack, and an error beside a true ack.
    const Case cases[] = {
        {R"({"ack":true,"error":"","data":{"action":"INTERACT","matchObjectives":{"matchObjectives":[{"id":"o"}]}}})",
         true},
        {R"({"ack":true,"error":"","data":{"action":"VOICE","matchObjectives":{"matchObjectives":[{"id":"o"}]}}})",
         false},
        {R"({"ack":true,"error":"","data":{"action":"INTERACT","matchObjectives":{"matchObjectives":[]}}})", false},
        {R"({"ack":true,"error":"","data":{"action":"INTERACT","matchObjectives":{}}})", false},
        {R"({"ack":false,"error":"","data":{"action":"INTERACT","matchObjectives":{"matchObjectives":[{"id":"o"}]}}})",
         false},
        {R"({"ack":true,"error":"e","data":{"action":"INTERACT","matchObjectives":{"matchObjectives":[{"id":"o"}]}}})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ack);
        int raised = 0;
        const auto id = MorvixSocket::OnMatchObjectivesUpdated.Subscribe(
            [&](const GameSockets::PlayerMatchObjectives&) { ++raised; });
        auto ack = MorvixSocket::ParseInteractAck(pool::json::ParseJson(c.ack).Value());
        // Refused acknowledgements are still parsed into a value. Whether they count is decided in
        // UpdateMatchObjectivesFromAck, so parsing and judging can fail separately.
        ASSERT_TRUE(ack);
        MorvixSocket::UpdateMatchObjectivesFromAck(&*ack);
        MorvixSocket::OnMatchObjectivesUpdated.Unsubscribe(id);
        EXPECT_EQ(raised, c.raised ? 1 : 0);
    }
    engine::LogCapture log;
    EXPECT_FALSE(MorvixSocket::ParseInteractAck(Json()));
    // A number where a boolean belongs cannot be read: the parser logs the error and returns
    // nothing, and does not throw at its caller.
    EXPECT_FALSE(MorvixSocket::ParseInteractAck(pool::json::ParseJson(R"({"ack":3})").Value()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Socket] ParseInteractAck failed: "));
}

} // namespace
