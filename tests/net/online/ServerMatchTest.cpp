// The stand-in server's match play, spoken to as the protocol's peers speak it: matchmaking, readiness, shots
// played by the project's own table (pooltool), refusals, the computer opponent, the turn clock and the rewards.
#include "ConnectedClient.h"

#include "json/Json.h"
#include "sim/game/LiveOrder.h"
#include "sim/game/PoolGameManager.h"
#include "sim/game/TableSnapshot.h"
#include "sim/game/TableStateHash.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <map>
#include <memory>

namespace {

using pool::json::Json;
using net::socketio::SocketManager;

// One player's raw connection: every push it receives, and requests that wait for their acknowledgement.
struct RawPlayer {
    std::string userId;
    std::unique_ptr<SocketManager> manager;
    // Keyed by event name, in order of arrival. Only the first argument of a push is kept, or a
    // null Json when it came without arguments.
    std::map<std::string, std::vector<Json>> pushes;

    void Listen() {
        for (const char* e : {"making", "match", "interact", "match_cast"}) {
            manager->Root().On(e, [this, name = std::string(e)](const Json& args) {
                pushes[name].push_back(args.empty() ? Json() : args[0]);
            });
        }
    }
    // Filters the "match" pushes received so far by their status, oldest first. The result is a
    // copy, empty while none has arrived, so tests poll it from inside PumpUntil and take [0] only
    // after the wait has succeeded.
    std::vector<Json> Matches(const std::string& status) const {
        std::vector<Json> out;
        auto it = pushes.find("match");
        if (it != pushes.end()) {
            for (const Json& m : it->second) {
                if (m.value("status", "") == status) {
                    out.push_back(m);
                }
            }
        }
        return out;
    }
};

// Sixteen lowercase digits with leading zeros, plus the terminator, fill the 17 bytes: 255 becomes
// "00000000000000ff". The padding matters because the result is compared as text with the hash in
// the server's log.
std::string Hex(uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

class ServerMatchTest : public ::testing::Test {
protected:
    // A signed-up player (so the server keeps coins and stats for it) connected to the socket.
    RawPlayer Join(const std::string& name) { return JoinAs(Json{{"name", name}}.dump()); }
    // Takes the signup body as raw text so that a test can send an escape exactly as written.
    // Signup comes before the connection because the socket is opened under the id the server
    // hands out in its reply.
    RawPlayer JoinAs(const std::string& signup) {
        std::string body;
        EXPECT_EQ(server.Server().Http("POST", "/v1/api/app/auth/signup", signup, &body), 200);
        RawPlayer p;
        p.userId = pool::json::ParseJson(body).Value()["data"]["user"]["id"].get<std::string>();
        p.manager = pooltest::ConnectClient(loop, server, p.userId);
        EXPECT_TRUE(p.manager);
        p.Listen();
        return p;
    }
    // Turns an emit into a blocking call by pumping the loop until the acknowledgement arrives.
    // Pushes that come in meanwhile are recorded as usual. Without an acknowledgement in time the
    // test is marked failed but goes on with a null Json.
    Json Ask(RawPlayer& p, const std::string& event, const Json& payload) {
        std::optional<Json> ack;
        p.manager->Root().Emit(event, Json::array({payload}), [&](const Json& args) { ack = args.empty() ? Json() : args[0]; });
        EXPECT_TRUE(loop.PumpUntil([&] { return ack.has_value(); }));
        return ack.value_or(Json());
    }
    // The acknowledgement holds "error", an empty string when the action was accepted, and "data";
    // for a shot, "data" is the match as the server has it afterwards, even when the shot was
    // refused.
    Json Match(RawPlayer& p, const std::string& action, const Json& data) {
        return Ask(p, "match", {{"action", action}, {"data", data}});
    }
    Json Control(const std::string& method, const std::string& route, const Json& body = Json::object()) {
        std::string out;
        EXPECT_EQ(server.Server().Http(method, "/__test/match/" + route, method == "GET" ? "" : body.dump(), &out), 200);
        return pool::json::ParseJson(out).Value();
    }
    // Reads what the server has stored for the user, independently of the stats carried in match
    // pushes.
    Json StoredStats(const std::string& userId) {
        std::string out;
        server.Server().Http("GET", "/__test/users", "", &out);
        return pool::json::ParseJson(out).Value()["users"][userId]["stats"];
    }
    // Two players queued for table01 and readied: the started match.
    Json StartedPair(RawPlayer& a, RawPlayer& b) {
        // Ask waits for its acknowledgement, so `a` is queued before `b` and becomes player 1, who
        // has the first turn. READY is sent only once both have seen PENDING, and the returned
        // match is the one pushed to `a`, or null if it never started.
        Ask(a, "making", {{"action", "MAKE"}, {"data", {{"tableKey", "table01"}}}});
        Ask(b, "making", {{"action", "MAKE"}, {"data", {{"tableKey", "table01"}}}});
        EXPECT_TRUE(loop.PumpUntil([&] { return !a.Matches("PENDING").empty() && !b.Matches("PENDING").empty(); }));
        Match(a, "READY", {{"signature", ""}});
        Match(b, "READY", {{"signature", ""}});
        EXPECT_TRUE(loop.PumpUntil([&] { return !a.Matches("STARTED").empty() && !b.Matches("STARTED").empty(); }));
        return a.Matches("STARTED").empty() ? Json() : a.Matches("STARTED")[0];
    }

    // The shot as the client sends it, from the cue ball's place in `match`.
    static Json ShotOn(const Json& match, int number, std::int64_t dx, std::int64_t dy) {
        GameSockets::PoolShot s;
        s.shotNumber = number;
        // Entry 0 of the position arrays is the cue ball. The values stay raw integers throughout,
        // so no rounding can separate the server's table from the local one.
        s.cueBallX = match["state"]["ballPositionsX"][0].get<std::int64_t>();
        s.cueBallY = match["state"]["ballPositionsY"][0].get<std::int64_t>();
        s.shotDirectionX = dx;
        s.shotDirectionY = dy;
        s.declaredPocket = -1;
        return pool::json::ToJson(s);
    }

    // What the client's own table makes of the shot on that state.
    static std::pair<GameSockets::PoolState, std::string> PlayLocally(const Json& match, const Json& shotJson) {
        // Replays the shot on a fresh manager: load the match, apply its ball order, place the cue
        // ball, strike, then step until the shot ends. The ball order is applied before the
        // stroke, and the cue ball's place comes from the shot, not from the loaded state.
        auto root = pool::json::Read<GameSockets::MatchRoot>(match).Value();
        auto shot = pool::json::Read<GameSockets::PoolShot>(shotJson).Value();
        sim::PoolGameManager gm("Online");
        EXPECT_TRUE(gm.LoadMatchState(root).Ok());
        sim::FollowListedOrder(gm, *root.state->onTableBalls);
        gm.cueBall->Position = sim::F64Vec3(shot.cueBallX, shot.cueBallY, std::int64_t{0});
        gm.StrikeCueBall(sim::F64Vec2(shot.shotDirectionX, shot.shotDirectionY), sim::F64(shot.topSpin),
                         sim::F64(shot.sideSpin));
        // The cap of 60000 updates keeps a shot that never settles from hanging the test.
        for (int i = 0; gm.onShot && i < 60000; ++i) {
            gm.Update();
        }
        // Starts from the match's own state and lets the table overwrite its part; the hash is
        // taken from the manager, not from this copy.
        GameSockets::PoolState state = *root.state;
        sim::WriteTableState(gm, state);
        return {state, Hex(sim::TableStateHash(gm))};
    }

    // Declared before the server, so it is destroyed after it. The players are locals of the test
    // body and are gone before either.
    pooltest::FrameLoop loop;
    pooltest::SocketStandIn server;
};

constexpr std::int64_t kBreak = 27487791104; // the client's full-power stroke along +x, raw

TEST_F(ServerMatchTest, TwoPlayersArePairedReadiedAndStarted) {
    RawPlayer a = Join("Ali");
    RawPlayer b = Join("Bahar");
    Json made = Ask(a, "making", {{"action", "MAKE"}, {"data", {{"tableKey", "table01"}}}});
    EXPECT_EQ(made["status"], "WAITING");
    EXPECT_FALSE(made["makingId"].get<std::string>().empty());
    // The waiting state comes twice, as the acknowledgement above and as a separate "making" push,
    // which may arrive later and so needs its own wait.
    ASSERT_TRUE(loop.PumpUntil([&] { return !a.pushes["making"].empty(); }));
    EXPECT_EQ(a.pushes["making"][0]["status"], "WAITING");

    Ask(b, "making", {{"action", "MAKE"}, {"data", {{"tableKey", "table01"}}}});
    ASSERT_TRUE(loop.PumpUntil([&] { return !a.Matches("PENDING").empty() && !b.Matches("PENDING").empty(); }));
    const Json pending = a.Matches("PENDING")[0];
    ASSERT_EQ(pending["players"].size(), 2u);
    EXPECT_EQ(pending["players"][0]["id"], a.userId);
    EXPECT_EQ(pending["players"][0]["index"], 1);
    EXPECT_EQ(pending["players"][1]["id"], b.userId);
    EXPECT_EQ(pending["players"][1]["profile"]["name"], "Bahar");
    EXPECT_EQ(pending["gameTypeTable"], "table01");

    Match(a, "READY", {{"signature", ""}});
    // The condition never holds, so the loop runs for the full limit of 100 and an early STARTED
    // would have time to arrive. The false result is expected and ignored.
    loop.PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(a.Matches("STARTED").empty()) << "started before both were ready";
    Match(b, "READY", {{"signature", ""}});
    ASSERT_TRUE(loop.PumpUntil([&] { return !a.Matches("STARTED").empty() && !b.Matches("STARTED").empty(); }));
    const Json started = b.Matches("STARTED")[0];
    EXPECT_EQ(started["nowPlaying"], 1);
    EXPECT_EQ(started["state"]["onTableBalls"].size(), 16u);
    EXPECT_TRUE(started["allPlayersAreReady"].get<bool>());
    // A new player starts with 5000 coins and the fee is taken by the time the match has started,
    // leaving 4900.
    EXPECT_EQ(StoredStats(a.userId)["coin"], 5000 - 100) << "the entry fee";

    Json state = Ask(a, "state", {{"tag", "1"}, {"action", "GET"}, {"data", Json::object()}});
    EXPECT_EQ(state["data"]["status"], "PLAYING");
    EXPECT_EQ(state["data"]["match"]["matchId"], started["matchId"]);
}

// A name cut inside an emoji, as JavaScript writes it: half a surrogate pair. Every push carrying it reaches
// both players, who are paired, started and never dropped.
TEST_F(ServerMatchTest, APlayerNamedWithHalfAnEmojiIsPairedAndStartedWithoutADrop) {
    // In the raw string the backslash escape stays six plain characters, so the server's JSON
    // parser is what meets the lone surrogate.
    RawPlayer a = JoinAs(R"({"name":"Sara\ud83d"})");
    RawPlayer b = Join("Bahar");
    const Json started = StartedPair(a, b);
    ASSERT_FALSE(b.Matches("STARTED").empty());
    // The half pair is replaced by U+FFFD, whose UTF-8 form is these three bytes; both players
    // must see the same name.
    EXPECT_EQ(started["players"][0]["profile"]["name"], "Sara\xEF\xBF\xBD");
    EXPECT_EQ(b.Matches("STARTED")[0]["players"][0]["profile"]["name"], "Sara\xEF\xBF\xBD");
    const Json state = Ask(b, "state", {{"tag", "1"}, {"action", "GET"}, {"data", Json::object()}});
    EXPECT_EQ(state["data"]["status"], "PLAYING");
    // A client that was dropped and came back would still look connected, so the server's own
    // records are checked: no disconnect, and one connection for each of the two players.
    EXPECT_TRUE(server.Records("disconnect").empty()) << "a connection was closed";
    EXPECT_EQ(server.Records("connection").size(), 2u);
}

TEST_F(ServerMatchTest, AShotIsPlayedOnTheProjectsTableAndPushedToBoth) {
    RawPlayer a = Join("Ali");
    RawPlayer b = Join("Bahar");
    const Json started = StartedPair(a, b);
    // The small y part, about 1/6400 of the x part, turns the stroke slightly off the x axis.
    const Json shot = ShotOn(started, 1, kBreak, 4294967);
    const Json ack = Match(a, "PLAY", shot);
    ASSERT_EQ(ack["error"], "");
    const Json& played = ack["data"];
    EXPECT_EQ(played["status"], "PLAYED");
    EXPECT_EQ(played["whoPlayed"], 1);
    EXPECT_EQ(played["state"]["shotNumber"], 1);
    EXPECT_EQ(played["state"]["lastPerformedMove"], shot);

    const auto [local, hash] = PlayLocally(started, shot);
    // Positions are compared for exact equality, without a tolerance: client and server must
    // compute the same raw integers. Only the table's fields are compared with the local state,
    // since the turn and the rules are the server's to decide.
    EXPECT_EQ(played["state"]["onTableBalls"], pool::json::ToJson(local)["onTableBalls"]);
    EXPECT_EQ(played["state"]["ballPositionsX"], pool::json::ToJson(local)["ballPositionsX"]);
    EXPECT_EQ(played["state"]["ballPositionsY"], pool::json::ToJson(local)["ballPositionsY"]);
    EXPECT_EQ(played["state"]["pocketedBalls"], pool::json::ToJson(local)["pocketedBalls"]);

    ASSERT_TRUE(loop.PumpUntil([&] { return !a.Matches("PLAYED").empty() && !b.Matches("PLAYED").empty(); }));
    // The opponent's push must equal the acknowledgement in full, so both clients continue from
    // the same match.
    EXPECT_EQ(b.Matches("PLAYED")[0], played);
    const Json log = Control("GET", "log");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["result"], "applied");
    EXPECT_EQ(log[0]["hash"], hash) << "the server's table hash is the client's";
}

TEST_F(ServerMatchTest, AShotFromTheWrongPlayerOrWithTheWrongNumberIsRefused) {
    RawPlayer a = Join("Ali");
    RawPlayer b = Join("Bahar");
    const Json started = StartedPair(a, b);
    struct Case {
        RawPlayer* from;
        const char* action;
        int number;
        const char* error;
    };
    // The match stands at shot 0 with player 1 to play, so only a PLAY from `a` numbered 1 is
    // acceptable. Each row breaks one condition: the wrong player, the bot's action on a human's
    // turn, a skipped number, and a number already reached.
    const Case cases[] = {
        {&b, "PLAY", 1, "err_game_match_notYourTurn"},
        {&a, "PLAY_AS_BOT", 1, "err_game_match_notYourTurn"},
        {&a, "PLAY", 2, "err_game_match_moveIsNotValid"},
        {&a, "PLAY", 0, "err_game_match_moveIsNotValid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.number));
        const Json ack = Match(*c.from, c.action, ShotOn(started, c.number, kBreak, 0));
        EXPECT_EQ(ack["error"], c.error);
        EXPECT_EQ(ack["data"]["state"]["shotNumber"], 0) << "the server's state stays";
    }
    ASSERT_EQ(Match(a, "PLAY", ShotOn(started, 1, kBreak, 0))["error"], "");
    // The state already stands at shot 1 after the first send, so the same number is no longer the
    // next one.
    EXPECT_EQ(Match(a, "PLAY", ShotOn(started, 1, kBreak, 0))["error"], "err_game_match_moveIsNotValid")
        << "a shot sent again is not applied twice";
    int applied = 0;
    // Counts entries by their result, so the log may hold other entries without upsetting the
    // check.
    for (const Json& e : Control("GET", "log")) {
        applied += e["result"] == "applied" ? 1 : 0;
    }
    EXPECT_EQ(applied, 1);
    // Nothing has waited for this push, so it may still be on its way; the check only rules out a
    // second one.
    EXPECT_TRUE(b.Matches("PLAYED").size() <= 1u);

    // Without a match of one's own the request is not on a match.
    RawPlayer c = Join("Cyrus");
    // `c` never queued, so it has no match. The started match serves here only to fill in the cue
    // ball's place.
    EXPECT_EQ(Match(c, "PLAY", ShotOn(started, 1, kBreak, 0))["error"], "err_socket_match_userIsNotOnMatch");
}

TEST_F(ServerMatchTest, AComputerOpponentAfterTheWaitIsPlayedByTheClientWithPlayAsBot) {
    // Set before `a` queues, so that the short wait applies to this request.
    Control("POST", "config", {{"botAfterMs", 150}});
    RawPlayer a = Join("Ali");
    Ask(a, "making", {{"action", "MAKE"}, {"data", {{"tableKey", "table01"}}}});
    ASSERT_TRUE(loop.PumpUntil([&] { return !a.Matches("PENDING").empty(); }));
    const Json pending = a.Matches("PENDING")[0];
    EXPECT_TRUE(pending["players"][1]["isBot"].get<bool>());
    // The bot is ready from the start, which is why the single READY from `a` below is enough to
    // start the match.
    EXPECT_TRUE(pending["players"][1]["isReady"].get<bool>());
    EXPECT_TRUE(pending["jitter"].is_object());
    Match(a, "READY", {{"signature", ""}});
    ASSERT_TRUE(loop.PumpUntil([&] { return !a.Matches("STARTED").empty(); }));
    const Json started = a.Matches("STARTED")[0];
    // A stroke away from the rack touches no ball: a foul, the bot's turn with ball in hand.
    const Json foul = Match(a, "PLAY", ShotOn(started, 1, -kBreak / 8, 0));
    ASSERT_EQ(foul["error"], "");
    ASSERT_EQ(foul["data"]["nowPlaying"], 2);
    EXPECT_TRUE(foul["data"]["state"]["ballInHand"].get<bool>());
    // The number 2 is right here, so the refusal comes from the turn alone: `a` may not use its
    // own action while the bot is to play. The same shot succeeds below as PLAY_AS_BOT over the
    // same connection.
    EXPECT_EQ(Match(a, "PLAY", ShotOn(foul["data"], 2, kBreak, 0))["error"], "err_game_match_notYourTurn");
    const Json botShot = Match(a, "PLAY_AS_BOT", ShotOn(foul["data"], 2, kBreak, 0));
    EXPECT_EQ(botShot["error"], "");
    EXPECT_EQ(botShot["data"]["whoPlayed"], 2);
    EXPECT_EQ(botShot["data"]["state"]["shotNumber"], 2);
}

TEST_F(ServerMatchTest, TheTurnClockRunsIntoExtraTimeAndThenLosesTheMatch) {
    Control("POST", "config", {{"turnDuration", 0.3}, {"extraTime", 0.4}});
    RawPlayer a = Join("Ali");
    RawPlayer b = Join("Bahar");
    const Json started = StartedPair(a, b);
    // Nobody plays a shot, so the clock alone moves the match: first TIMEDOUT when the turn runs
    // out, then FINISHED when the extra time is gone too.
    ASSERT_TRUE(loop.PumpUntil([&] { return !b.Matches("TIMEDOUT").empty(); }));
    const Json timedOut = b.Matches("TIMEDOUT")[0];
    EXPECT_EQ(timedOut["statusRecall"], "TIMEDOUT");
    EXPECT_EQ(timedOut["nowPlaying"], 1) << "the turn stays with the player in extra time";
    EXPECT_TRUE(a.Matches("FINISHED").empty());
    ASSERT_TRUE(loop.PumpUntil([&] { return !a.Matches("FINISHED").empty() && !b.Matches("FINISHED").empty(); }));
    const Json finished = b.Matches("FINISHED")[0];
    // Player 1 had the turn throughout, so player 2 wins.
    EXPECT_EQ(finished["winner"], 2);
    EXPECT_EQ(finished["endCause"], "TURN_TIMEOUT");
    // 5000 less the fee of 100 plus the prize of 180 is 5080, the amount that must also be in the
    // server's store below.
    EXPECT_EQ(finished["players"][1]["updates"]["stats"]["coin"], 5000 - 100 + 180) << "the winner's prize";
    EXPECT_EQ(finished["players"][0]["updates"]["stats"]["matchLossCount"], 1);
    EXPECT_EQ(StoredStats(b.userId)["coin"], 5080);
    // The finished match no longer holds the player.
    EXPECT_EQ(Ask(a, "state", {{"tag", "1"}, {"action", "GET"}, {"data", Json::object()}})["data"]["status"], "FREE");
}

TEST_F(ServerMatchTest, LeavingGivesTheMatchToTheOther) {
    RawPlayer a = Join("Ali");
    RawPlayer b = Join("Bahar");
    StartedPair(a, b);
    // The leaver is player 2 and it is not their turn, so leaving does not depend on whose turn it
    // is.
    EXPECT_EQ(Match(b, "LEAVE", {{"gameId", ""}, {"gameTypeId", ""}, {"gameTypeTableId", ""}})["error"], "");
    ASSERT_TRUE(loop.PumpUntil([&] { return !a.Matches("FINISHED").empty(); }));
    EXPECT_EQ(a.Matches("FINISHED")[0]["winner"], 1);
    EXPECT_EQ(a.Matches("FINISHED")[0]["endCause"], "LEAVED");
}

TEST_F(ServerMatchTest, ARestartedServerGoesOnWithItsMatches) {
    RawPlayer a = Join("Ali");
    RawPlayer b = Join("Bahar");
    const Json started = StartedPair(a, b);
    ASSERT_EQ(Match(a, "PLAY", ShotOn(started, 1, kBreak, 0))["error"], "");
    server.Server().Stop();
    // Both clients must have noticed the loss first; otherwise the wait for reconnection below
    // could pass at once on the old connections.
    ASSERT_TRUE(loop.PumpUntil([&] { return !a.manager->Root().Connected() && !b.manager->Root().Connected(); }));
    server.Server().Start();
    // The test makes no new connection itself: the same managers have to find the server again.
    ASSERT_TRUE(loop.PumpAdvancing([&] { return a.manager->Root().Connected() && b.manager->Root().Connected(); },
                                    0.05, 20000));
    // The same match id with shot number 1 shows that the match outlived the restart together with
    // the shot already played.
    const Json state = Ask(b, "state", {{"tag", "1"}, {"action", "GET"}, {"data", Json::object()}});
    EXPECT_EQ(state["data"]["status"], "PLAYING");
    EXPECT_EQ(state["data"]["match"]["matchId"], started["matchId"]);
    EXPECT_EQ(state["data"]["match"]["state"]["shotNumber"], 1);
}

} // namespace
