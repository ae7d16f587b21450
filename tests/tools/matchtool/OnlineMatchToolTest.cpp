// Two matchtool --online clients against the stand-in server: both sign in as guests, queue for one table, are
// paired with each other and play a whole match on the real match scene through the socket, each side's shots
// struck by its own computer player. The server plays every shot through pooltool; the three tables must agree
// shot by shot.
#include "OnlineClient.h"
#include "StandInServer.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using matchtool_test::Json;
using matchtool_test::OnlineArgs;
using Client = matchtool_test::OnlineClient;
using matchtool_test::ReadServedShots;

TEST(MatchToolOnline, TwoClientsPlayAWholeMatchThroughTheServerAndAgreeShotByShot) {
    // No computer opponent while the second client connects: the two must be paired with each other.
    pool::testing::StandInServer server({{}, {"--quiet", "--bot-after-ms", "60000"}});
    Client a("a", OnlineArgs(server.BaseUrl(), "Arya", 5));
    Client b("b", OnlineArgs(server.BaseUrl(), "Babak", 6));
    ASSERT_EQ(a.Wait(), 0) << a.Diagnosis();
    ASSERT_EQ(b.Wait(), 0) << b.Diagnosis();

    const std::vector<Json> beginA = a.Events("begin");
    const std::vector<Json> beginB = b.Events("begin");
    ASSERT_EQ(beginA.size(), 1u);
    ASSERT_EQ(beginB.size(), 1u);
    std::string matchId = beginA[0]["matchId"];
    EXPECT_EQ(beginB[0]["matchId"], matchId);
    EXPECT_NE(beginA[0]["myIndex"], beginB[0]["myIndex"]);
    EXPECT_EQ(beginA[0]["opponents"], Json::array({{{"id", beginB[0]["userId"]}, {"isBot", false}}}));
    EXPECT_EQ(beginB[0]["opponents"], Json::array({{{"id", beginA[0]["userId"]}, {"isBot", false}}}));

    std::map<int, Json> served;
    ASSERT_NO_FATAL_FAILURE(ReadServedShots(server, &matchId, false, &served));
    const Json& last = served.rbegin()->second;

    // Each client's table every time it came to rest after a shot, and its state after the reconciliation that
    // followed the last of them. A table can come to rest twice after one shot: a state for the shot before that
    // reaches the shooter after its next strike, once that strike's answer was lost to the time-out, puts the
    // table back one shot, and the state that follows replays the shot.
    struct Side {
        std::map<int, std::vector<Json>> rests;
        std::map<int, Json> shot;
        std::map<int, Json> synced;
        std::string userId;
    };
    auto read = [](const Client& c, const Json& begin) {
        Side s;
        s.userId = begin["userId"];
        for (const Json& l : c.Lines()) {
            const std::string event = l.value("event", "");
            const int n = l.value("shotNumber", -1);
            if (event == "shot") {
                s.rests[n].push_back(l);
                s.shot[n] = l;
                s.synced.erase(n);
            } else if (event == "synced" && s.shot.count(n) == 1 && s.synced.count(n) == 0) {
                // The first reconciliation after the shot: later ones may find the opponent's aim stream moving
                // the cue ball on this table.
                s.synced[n] = l;
            }
        }
        return s;
    };
    const Side sides[2] = {read(a, beginA[0]), read(b, beginB[0])};
    int replayedCalls = 0;
    for (const auto& [n, e] : served) {
        SCOPED_TRACE("shot " + std::to_string(n));
        const bool aShot = e["user"] == sides[0].userId;
        ASSERT_TRUE(aShot || e["user"] == sides[1].userId);
        const Side& shooter = sides[aShot ? 0 : 1];
        const Side& watcher = sides[aShot ? 1 : 0];
        ASSERT_EQ(shooter.rests.count(n), 1u);
        ASSERT_EQ(watcher.rests.count(n), 1u) << "the other client did not replay the shot";
        // The shooter's table and the server's, bit for bit, each time: a shot played twice or differently
        // shows here.
        for (const Json& rest : shooter.rests.at(n)) {
            EXPECT_EQ(rest["hash"], e["hash"]);
        }
        if (e["declaredPocket"] == -1) {
            for (const Json& rest : watcher.rests.at(n)) {
                EXPECT_EQ(rest["hash"], e["hash"]);
            }
        } else {
            // A called pocket reaches the other table with the aim stream, not with the replay; the server's state
            // settles it below.
            ++replayedCalls;
        }
        // After the server's state for this shot, both tables are one state at rest. The shooter's table at
        // rest is the server's result; a slow answer can find it moved on already (a pocket called for its next
        // shot, the other's aim stream moving its cue ball).
        ASSERT_EQ(watcher.synced.count(n), 1u);
        const Json& state = watcher.synced.at(n)["stateHash"];
        const Json& atRest = shooter.shot.at(n)["stateHash"];
        if (shooter.synced.count(n) == 1) {
            EXPECT_TRUE(state == shooter.synced.at(n)["stateHash"] || state == atRest)
                << "after the server's state: " << state << " here, " << shooter.synced.at(n)["stateHash"]
                << " reconciled and " << atRest << " at rest on the shooter's table";
            EXPECT_EQ(shooter.synced.at(n)["nowPlaying"], e["nowPlaying"]);
        } else {
            // The shooter struck its next shot before the server's state for this one came, which was late news
            // then and left its table alone.
            ASSERT_EQ(served.count(n + 1), 1u) << "the shooter never reconciled this shot";
            EXPECT_EQ(served.at(n + 1)["user"], e["user"]) << "the shooter never reconciled this shot";
            EXPECT_EQ(state, atRest);
        }
        EXPECT_EQ(watcher.synced.at(n)["nowPlaying"], e["nowPlaying"]);
    }
    EXPECT_LT(replayedCalls, static_cast<int>(served.size()));

    // Both saw the server end the match with the same winner; one of them won.
    matchtool_test::ExpectBothSawTheEnd(a, b, last["winner"], static_cast<int>(served.size()));
    EXPECT_EQ(a.Lines().back()["won"], last["winner"] == beginA[0]["myIndex"]);
}

TEST(MatchToolOnline, AgainstAComputerOpponentTheClientPlaysItsTurnsAsTheBotToTheEnd) {
    pool::testing::StandInServer server({{}, {"--quiet", "--bot-after-ms", "300"}});
    Client c("solo", OnlineArgs(server.BaseUrl(), "Sara", 3));
    ASSERT_EQ(c.Wait(), 0) << c.Diagnosis();
    const std::vector<Json> begin = c.Events("begin");
    ASSERT_EQ(begin.size(), 1u);
    ASSERT_EQ(begin[0]["opponents"].size(), 1u);
    EXPECT_EQ(begin[0]["opponents"][0]["isBot"], true);
    const int me = begin[0]["myIndex"];

    std::map<int, Json> served;
    std::string matchId = begin[0]["matchId"];
    ASSERT_NO_FATAL_FAILURE(ReadServedShots(server, &matchId, false, &served));
    std::map<int, Json> shots;
    for (const Json& l : c.Events("shot")) {
        shots[l["shotNumber"].get<int>()] = l;
    }
    // Every shot, the bot's too, is struck on this client's table, sent by this client and agrees with the server.
    int asBot = 0;
    for (const auto& [n, e] : served) {
        SCOPED_TRACE("shot " + std::to_string(n));
        EXPECT_EQ(e["user"], begin[0]["userId"]);
        ASSERT_EQ(shots.count(n), 1u);
        EXPECT_EQ(shots.at(n)["hash"], e["hash"]);
        if (n > 1) {
            const bool botsTurn = served.at(n - 1)["nowPlaying"] != me;
            EXPECT_EQ(e["action"], botsTurn ? "PLAY_AS_BOT" : "PLAY");
            asBot += botsTurn ? 1 : 0;
        }
    }
    EXPECT_GT(asBot, 0);
    const Json end = c.Lines().back();
    EXPECT_EQ(end["event"], "end");
    EXPECT_EQ(end["ended"], true);
    EXPECT_EQ(end["winner"], served.rbegin()->second["winner"]);
    EXPECT_EQ(end["shots"], static_cast<int>(served.size()));
}

TEST(MatchToolOnline, AServerThatIsNotThereEndsTheRunWithThreeAndSaysWhy) {
    int port = 0;
    {
        pool::testing::StandInServer gone({{}, {"--quiet"}});
        port = gone.Port();
    }
    Client c("gone", {"--online", "--server-url=http://127.0.0.1:" + std::to_string(port) + "/", "--speed", "50"});
    ASSERT_EQ(c.Wait(), 3) << c.Diagnosis();
    ASSERT_FALSE(c.Lines().empty());
    EXPECT_EQ(c.Lines().back()["event"], "end");
    EXPECT_EQ(c.Lines().back()["error"], "the guest sign-in did not complete");
    EXPECT_TRUE(c.Events("begin").empty());
}

} // namespace
