// Two matchtool --online clients play a match while one of them reaches the server through the fault-injecting
// proxy. Watching the server's shot log, the test cuts that client's connection, stalls it for 3 s and delays what
// the server sends it past its 2 s acknowledgement limit, each once while it is the one to shoot and once while
// it watches. The match must still end with both clients agreeing with the server: no shot lost, none applied
// twice, every table the server's after every shot.
#include "FaultProxy.h"
#include "OnlineClient.h"
#include "StandInServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using matchtool_test::Json;
using matchtool_test::OnlineArgs;
using Client = matchtool_test::OnlineClient;
using Clock = std::chrono::steady_clock;

// The clients run the game at 50 times real time (OnlineArgs), so their 2 s acknowledgement limit is 40 ms of
// real time. A late packet is held 1.5 s of real time: 75 s of the client's clock, beyond the limit even when a
// loaded machine runs the client twenty times slower than asked.
constexpr int kLateMs = 1500;
constexpr int kStallMs = 3000;

// The shots the server applied, in its log's order.
std::vector<Json> Applied(const pool::testing::StandInServer& server) {
    std::string body;
    std::vector<Json> out;
    if (server.Http("GET", "/__test/match/log", "", &body) == 200) {
        for (const Json& e : Json::parse(body, nullptr, false)) {
            if (e.is_object() && e.value("result", "") == "applied") {
                out.push_back(e);
            }
        }
    }
    return out;
}

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

// Polls until `done` holds, the clients end or `seconds` pass; true when `done` held.
bool WaitFor(const std::function<bool()>& done, double seconds) {
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
}

enum class Role { Shooter, Watcher };
enum class Fault { Cut, Stall, Late };

struct Step {
    Role role;
    Fault fault;
    bool done = false;
    int atShot = 0; // shots applied when it began
};

const char* Name(const Step& s) {
    static const char* names[2][3] = {{"cut while shooting", "stall while shooting", "late acks while shooting"},
                                      {"cut while watching", "stall while watching", "late acks while watching"}};
    return names[s.role == Role::Shooter ? 0 : 1][static_cast<int>(s.fault)];
}

// One client's lines read back per shot number, tolerating what faults make of them: a shot struck again after
// the server undid it, shots the table skipped by loading the server's state.
struct Side {
    std::string userId;
    int myIndex = -1;
    std::map<int, Json> shot;   // the last time the table came to rest after shot n
    std::map<int, Json> synced; // the first reconciliation to shot n after that
    // Every state the table was found in when reconciled to shot n after that: the other player's aim stream
    // moves this table's cue ball between reconciliations, and late packets bring it in before the first.
    std::map<int, std::set<std::string>> states;
    std::map<int, bool> covered; // shot n reached by a replay, a strike or a loaded state
};

Side Read(const Client& c) {
    Side s;
    const std::vector<Json> begin = c.Events("begin");
    if (begin.size() == 1) {
        s.userId = begin[0]["userId"];
        s.myIndex = begin[0]["myIndex"];
    }
    int lastSynced = 0;
    for (const Json& l : c.Lines()) {
        const std::string event = l.value("event", "");
        const int n = l.value("shotNumber", -1);
        if (event == "shot") {
            s.shot[n] = l;
            s.synced.erase(n);
            s.states.erase(n);
            s.covered[n] = true;
        } else if (event == "synced") {
            if (s.synced.count(n) == 0) {
                s.synced[n] = l;
            }
            s.states[n].insert(l["stateHash"].get<std::string>());
            for (int k = lastSynced + 1; k <= n && l.value("path", "") == "hard"; ++k) {
                s.covered[k] = true;
            }
            s.covered[n] = true;
            lastSynced = n;
        }
    }
    return s;
}

bool Shared(const std::set<std::string>& a, const std::set<std::string>& b) {
    return std::any_of(a.begin(), a.end(), [&](const std::string& x) { return b.count(x) == 1; });
}

// The states the shooter's table was in at rest after shot n and when reconciled to it. At rest it is the server's
// own result (its hash is checked against the server's); it can move on before its first reconciliation when
// the answer is slow: the shooter calls a pocket for its next shot, the other's aim stream moves its cue ball.
std::set<std::string> ShooterStates(const Side& s, int n) {
    std::set<std::string> out = s.states.count(n) == 1 ? s.states.at(n) : std::set<std::string>();
    if (s.shot.count(n) == 1) {
        out.insert(s.shot.at(n)["stateHash"].get<std::string>());
    }
    return out;
}

// One match with Arya behind the proxy: its two clients and the faults that hit it.
struct Round {
    std::unique_ptr<Client> a;
    std::unique_ptr<Client> b;
    int myIndex = -1;
    std::vector<std::string> notes;
};

// Plays one match, bringing each fault of `steps` not yet done at the first turn that fits it: while it is this
// client's turn to shoot, its shot goes out into the fault and the server's answers come back through it; while
// the other shoots, the news of that shot does.
void PlayWithFaults(const pool::testing::StandInServer& server, pool::testing::FaultProxy& proxy,
                    std::vector<Step>& steps, int round, Round& out) {
    const std::string tag = std::to_string(round);
    // Arya reaches the server through the proxy, from sign-in on; Babak directly.
    out.a = std::make_unique<Client>("faulty" + tag, OnlineArgs(proxy.BaseUrl(), "Arya", 5 + 10 * round));
    out.b = std::make_unique<Client>("direct" + tag, OnlineArgs(server.BaseUrl(), "Babak", 6 + 10 * round));
    Client& a = *out.a;
    int& myIndex = out.myIndex;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const Json& l : a.LinesSoFar()) {
                if (l.is_object() && l.value("event", "") == "begin") {
                    myIndex = l["myIndex"];
                }
                if (l.is_object() && l.value("event", "") == "end") {
                    return true;
                }
            }
            return myIndex >= 0;
        },
        90))
        << a.Diagnosis();
    ASSERT_GE(myIndex, 0) << "the proxied client entered no match: " << a.Diagnosis();

    auto ended = [&] {
        const std::vector<Json> lines = a.LinesSoFar();
        return !lines.empty() && lines.back().is_object() && lines.back().value("event", "") == "end";
    };
    bool over = false;
    while (!over) {
        const std::vector<Json> applied = Applied(server);
        over = (!applied.empty() && !applied.back()["winner"].is_null()) || ended();
        if (over || applied.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        const int count = static_cast<int>(applied.size());
        const Role now = applied.back()["nowPlaying"] == myIndex ? Role::Shooter : Role::Watcher;
        Step* next = nullptr;
        for (Step& s : steps) {
            if (!s.done && s.role == now) {
                next = &s;
                break;
            }
        }
        if (next == nullptr) {
            if (std::all_of(steps.begin(), steps.end(), [](const Step& s) { return s.done; })) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        next->done = true;
        next->atShot = count;
        // The shot this turn brings: its PLAY (ours or the other's) reaching the server.
        auto nextShotApplied = [&] { return static_cast<int>(Applied(server).size()) > count; };
        switch (next->fault) {
        case Fault::Cut:
            // Everything the server sends this client is held until the turn's shot has been played, then the
            // connection is cut with it: the acknowledgement or the PLAYED push never arrives.
            proxy.DelayDownstream(600000, 600000);
            WaitFor(nextShotApplied, 30);
            proxy.Cut();
            proxy.Clear();
            break;
        case Fault::Stall:
            proxy.Stall(kStallMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(kStallMs));
            WaitFor(nextShotApplied, 30);
            break;
        case Fault::Late:
            proxy.DelayDownstream(kLateMs, 600000);
            WaitFor(nextShotApplied, 30);
            // What the server sent for that shot is still on its way: let it arrive late, then end the delay.
            std::this_thread::sleep_for(std::chrono::milliseconds(kLateMs + 200));
            proxy.Clear();
            break;
        }
        out.notes.push_back(std::string(Name(*next)) + " at shot " + std::to_string(count));
        // The turn that follows gets the next fault.
        WaitFor([&] { return static_cast<int>(Applied(server).size()) > next->atShot + 1 || ended(); }, 30);
    }
    ASSERT_EQ(out.a->Wait(), 0) << out.a->Diagnosis();
    ASSERT_EQ(out.b->Wait(), 0) << out.b->Diagnosis();
}

// The match of one round ended with both clients agreeing with the server: no shot lost, none applied twice,
// every table the server's after every shot.
void CheckRound(const pool::testing::StandInServer& server, const Round& r) {
    std::string applied;
    for (const std::string& n : r.notes) {
        applied += n + "; ";
    }
    SCOPED_TRACE("faults: " + applied);
    const Client& a = *r.a;
    const Client& b = *r.b;

    // The server's record: every shot number applied exactly once, in order, in one match that ended on a shot.
    std::map<int, Json> served;
    std::string matchId;
    ASSERT_NO_FATAL_FAILURE(matchtool_test::ReadServedShots(server, &matchId, true, &served));
    const Json& last = served.rbegin()->second;

    const Side sides[2] = {Read(a), Read(b)};
    ASSERT_EQ(sides[0].myIndex, r.myIndex);
    ASSERT_NE(sides[1].myIndex, r.myIndex);
    for (const auto& [n, e] : served) {
        SCOPED_TRACE("shot " + std::to_string(n));
        const bool aShot = e["user"] == sides[0].userId;
        ASSERT_TRUE(aShot || e["user"] == sides[1].userId);
        const Side& shooter = sides[aShot ? 0 : 1];
        const Side& watcher = sides[aShot ? 1 : 0];
        // The shot the server applied is the one the shooter's table played last under that number.
        ASSERT_EQ(shooter.shot.count(n), 1u);
        EXPECT_EQ(shooter.shot.at(n)["hash"], e["hash"]);
        // The other table replayed it to the same end, or took the server's state over it.
        EXPECT_TRUE(watcher.covered.count(n) == 1) << "the other table never reached this shot";
        if (watcher.shot.count(n) == 1 && e["declaredPocket"] == -1) {
            EXPECT_EQ(watcher.shot.at(n)["hash"], e["hash"]);
        }
        // After the server's state for this shot, both tables were one state at rest with the server's turn.
        if (watcher.states.count(n) == 1) {
            EXPECT_TRUE(Shared(ShooterStates(shooter, n), watcher.states.at(n))) << "no common state after this shot";
        }
        for (const Side* s : {&shooter, &watcher}) {
            if (s->synced.count(n) == 1) {
                EXPECT_EQ(s->synced.at(n)["nowPlaying"], e["nowPlaying"]);
            }
        }
    }
    const int lastShot = static_cast<int>(served.size());
    ASSERT_EQ(sides[0].states.count(lastShot), 1u);
    ASSERT_EQ(sides[1].states.count(lastShot), 1u);
    EXPECT_TRUE(Shared(sides[0].states.at(lastShot), sides[1].states.at(lastShot)));

    // Both saw the server end the match with its winner; one of them won.
    matchtool_test::ExpectBothSawTheEnd(a, b, last["winner"], lastShot);
    EXPECT_EQ(a.Lines().back()["won"], last["winner"] == r.myIndex);
    EXPECT_EQ(CountOf(b.Log(), "[Socket]->[reconnect]"), 0);
}

TEST(MatchToolOnline, AMatchSurvivesCutsStallsAndLateAcknowledgementsOnOneClientsLink) {
    pool::testing::StandInServer server({{}, {"--quiet", "--bot-after-ms", "60000"}});
    pool::testing::FaultProxy proxy(server.Port());
    std::vector<Step> steps = {{Role::Shooter, Fault::Cut},   {Role::Watcher, Fault::Cut},
                               {Role::Shooter, Fault::Stall}, {Role::Watcher, Fault::Stall},
                               {Role::Shooter, Fault::Late},  {Role::Watcher, Fault::Late}};
    // A match can end before every fault found its turn (a short match, or turns gone by while the test looked):
    // the faults left over go to another match between two new clients.
    std::vector<Round> rounds;
    for (int round = 0; round < 3 && !std::all_of(steps.begin(), steps.end(), [](const Step& s) { return s.done; });
         ++round) {
        ASSERT_EQ(server.Http("POST", "/__test/match/reset", "", nullptr), 200);
        rounds.emplace_back();
        ASSERT_NO_FATAL_FAILURE(PlayWithFaults(server, proxy, steps, round, rounds.back()));
        ASSERT_NO_FATAL_FAILURE(CheckRound(server, rounds.back()));
    }
    for (const Step& s : steps) {
        EXPECT_TRUE(s.done) << "no match lasted until this fault: " << Name(s);
    }

    // The faults bit: the proxied client lost its connection twice and came back, and requests timed out.
    const pool::testing::FaultProxy::Status status = proxy.GetStatus();
    EXPECT_GE(status.cut, 2);
    int reconnects = 0;
    int failedMoves = 0;
    int timedOut = 0;
    std::string diagnosis;
    for (const Round& r : rounds) {
        const std::string log = r.a->Log();
        reconnects += CountOf(log, "[Socket]->[reconnect]");
        failedMoves += CountOf(log, "Move failed (");
        timedOut += CountOf(log, "[MatchState] Request timed out");
        diagnosis += r.a->Diagnosis() + "\n";
    }
    EXPECT_GE(reconnects, 2) << diagnosis;
    EXPECT_GE(failedMoves, 1) << diagnosis;
    EXPECT_GE(timedOut, 1) << diagnosis;
}

} // namespace

namespace {

// The server dies (SIGKILL) in the middle of a match and comes back on the same port after an outage: a short one
// the reconnection attempts cover, and one past all ten of them, after which the clients go on trying at the
// longest delay. Both clients run at fifty times real time; their socket waits count real time. Each must end
// the match with the server's result.
void PlayThroughAServerRestart(int outageMs, bool pastTheBudget) {
    pool::testing::StandInServer server({{}, {"--quiet", "--bot-after-ms", "60000"}});
    std::vector<std::string> argsA = OnlineArgs(server.BaseUrl(), "Arya", 7);
    std::vector<std::string> argsB = OnlineArgs(server.BaseUrl(), "Babak", 8);
    for (auto* args : {&argsA, &argsB}) {
        args->insert(args->end(), {"--stall-seconds", std::to_string(outageMs / 1000 + 30)});
    }
    Client a("restart-a", argsA);
    Client b("restart-b", argsB);
    ASSERT_TRUE(WaitFor([&] { return Applied(server).size() >= 2; }, 90)) << a.Diagnosis();
    server.Kill();
    std::this_thread::sleep_for(std::chrono::milliseconds(outageMs));
    server.Start();
    ASSERT_EQ(a.Wait(), 0) << a.Diagnosis();
    ASSERT_EQ(b.Wait(), 0) << b.Diagnosis();

    std::string body;
    ASSERT_EQ(server.Http("GET", "/__test/match/matches", "", &body), 200);
    const Json matches = Json::parse(body);
    const std::vector<Json> begin = a.Events("begin");
    ASSERT_EQ(begin.size(), 1u);
    ASSERT_TRUE(matches.contains(begin[0]["matchId"].get<std::string>()));
    const Json& served = matches[begin[0]["matchId"].get<std::string>()];
    ASSERT_FALSE(served["winner"].is_null()) << "the server's match did not end";
    for (const Client* c : {&a, &b}) {
        SCOPED_TRACE(c->Diagnosis());
        ASSERT_FALSE(c->Lines().empty());
        const Json& end = c->Lines().back();
        EXPECT_EQ(end["event"], "end");
        EXPECT_EQ(end["ended"], true);
        EXPECT_EQ(end["winner"], served["winner"]);
        EXPECT_EQ(end["endCause"], served["endCause"]);
        const std::string log = c->Log();
        EXPECT_GE(CountOf(log, "[Socket]->[reconnect]"), 1);
        EXPECT_EQ(CountOf(log, "[Socket]->[Connection lost]") >= 1, pastTheBudget);
    }
    EXPECT_NE(a.Lines().back()["won"], b.Lines().back()["won"]);
}

// The server dies in a match and never comes back: each client ends its run at its stall limit, also the one whose
// computer player was thinking its turn when the connection went.
TEST(MatchToolOnline, WithTheServerGoneForGoodBothClientsEndAtTheirStallLimit) {
    pool::testing::StandInServer server({{}, {"--quiet", "--bot-after-ms", "60000"}});
    std::vector<std::string> argsA = OnlineArgs(server.BaseUrl(), "Arya", 7);
    std::vector<std::string> argsB = OnlineArgs(server.BaseUrl(), "Babak", 8);
    for (auto* args : {&argsA, &argsB}) {
        args->insert(args->end(), {"--stall-seconds", "5"});
    }
    Client a("gone-a", argsA);
    Client b("gone-b", argsB);
    ASSERT_TRUE(WaitFor([&] { return Applied(server).size() >= 2; }, 90)) << a.Diagnosis();
    server.Kill();
    for (Client* c : {&a, &b}) {
        ASSERT_EQ(c->Wait(), 1) << c->Diagnosis();
        ASSERT_FALSE(c->Lines().empty());
        EXPECT_EQ(c->Lines().back()["event"], "end");
        EXPECT_EQ(c->Lines().back()["stalled"], true);
        EXPECT_EQ(c->Lines().back()["ended"], false);
    }
}

TEST(MatchToolOnline, AMatchGoesOnAfterTheServerIsKilledAndRestartedWithinSeconds) {
    PlayThroughAServerRestart(3000, false);
}

TEST(MatchToolOnline, AMatchEndsWithTheServersResultAfterAnOutagePastEveryReconnectionAttempt) {
    PlayThroughAServerRestart(25000, true);
}

} // namespace
