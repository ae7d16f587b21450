// The same scripted exchange (server/socket-interop.js) played by the reference client, npm socket.io-client,
// and by ours against the same stand-in server: the server's records of the two are the same.
#include "FrameLoop.h"
#include "SocketStandIn.h"

#include "net/socket/io/SocketManager.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

namespace {

using net::socketio::ConnectionState;
using net::socketio::Json;

// Called once for each client, so that both meet the same answers. The match answer comes after 50
// ms and has two arguments, an object and the number 2, which checks that a client hands over
// every argument of an acknowledgement.
void ScriptTheServer(pooltest::SocketStandIn& server) {
    server.Post("rule", {{"event", "state"},
                         {"mode", "reply"},
                         {"reply", {{{"event", "state"}, {"code", 200}, {"data", {{"status", "FREE"}}}}}}});
    server.Post("rule",
                {{"event", "match"},
                 {"mode", "delay"},
                 {"delayMs", 50},
                 {"reply", {{{"ack", true}, {"error", ""}, {"data", {{"shotNumber", 3}, {"status", "PLAYED"}}}}, 2}}});
    server.Post("rule", {{"event", "time"},
                         {"mode", "reply"},
                         {"reply", {{{"ack", true}, {"error", ""}, {"data", "2026-01-01T00:00:00.000Z"}}}}});
}

// The record without what differs from run to run: times, order numbers and socket ids.
Json Normalized(const Json& log) {
    // Each record is copied by the loop before its keys are erased, so the caller's log stays
    // whole. Erasing a key that a record lacks does nothing.
    Json out = Json::array();
    for (Json r : log) {
        r.erase("seq");
        r.erase("t");
        r.erase("sid");
        out.push_back(std::move(r));
    }
    return out;
}

// A disconnect is the last thing recorded for a connection, so waiting for the second one means
// the log is complete. Frames keep running meanwhile.
bool WaitFor(pooltest::FrameLoop& loop, pooltest::SocketStandIn& server, std::size_t disconnects) {
    return loop.PumpUntil([&] { return server.Records("disconnect").size() >= disconnects; });
}

// Both clients follow one path: connect, state, match, a cast and stats, a pushed state that is
// echoed back, a dropped transport, then a second connection that asks the time, reports and
// closes.
TEST(SocketInteropTest, OurClientLeavesTheSameRecordAsTheReferenceClient) {
    pooltest::FrameLoop loop;
    pooltest::SocketStandIn server;

    // The reference client.
    ScriptTheServer(server);
    std::string script = std::string(POOL_SOURCE_DIR) + "/server/socket-interop.js";
    std::string url = server.SocketUrl();
    std::string cookie = server.NewSession("interop-player");
    // The array points into the strings above, so they must outlive the spawn call. The null at
    // the end is required by posix_spawnp.
    std::vector<char*> argv = {const_cast<char*>("node"), script.data(), url.data(), cookie.data(), nullptr};
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, with 0 for success, and looks for "node" on
    // the PATH.
    ASSERT_EQ(posix_spawnp(&pid, "node", nullptr, nullptr, argv.data(), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the reference client failed";
    ASSERT_TRUE(WaitFor(loop, server, 2));
    // Has to be read before the reset, after which the server's log belongs to our run.
    const Json reference = Normalized(server.Log());

    // Ours, the same steps.
    server.Post("reset");
    ScriptTheServer(server);
    net::socketio::ManagerOptions options;
    // Equal delays and no randomization make the wait before reconnecting exactly 100 ms, which
    // one 0.1 second frame on the test clock covers.
    options.reconnectionDelayMs = 100;
    options.reconnectionDelayMaxMs = 100;
    options.randomizationFactor = 0;
    const std::string ourCookie = server.NewSession("interop-player");
    options.cookieHeader = [ourCookie](const std::string&) { return ourCookie; };
    net::socketio::SocketManager manager(url, options);
    auto& s = manager.Root();
    // Chosen to strain the encoding: an integer beyond 32 bits, text outside ASCII, a null, a
    // fraction and an empty nested list.
    const Json pushed = {{"status", "FREE"},
                         {"n", 12345678901},
                         {"text", "سلام دنیا"},
                         {"list", {1, 2.5, nullptr, true}},
                         {"nested", {{"a", {{"b", Json::array()}}}}}};
    // Collects the state, match, echo and time answers in that order. They go back to the server
    // in "report", so the comparison of records also covers what each client read from its
    // acknowledgements.
    Json acks = Json::array();
    int connects = 0;
    bool finished = false;
    s.On("connect", [&](const Json&) {
        // The handler runs on both connections. The first starts the exchange, the second, after
        // the dropped transport, finishes it.
        if (++connects == 1) {
            Json state = {{"tag", "7"},
                          {"action", "GET"},
                          {"data", {{"gameId", ""}, {"gameTypeId", ""}, {"gameTypeTableId", ""}}}};
            s.Emit("state", Json::array({state}), [&](const Json& a) {
                acks.push_back(a);
                Json match = {{"action", "PLAY"},
                              {"data",
                               {{"shotNumber", 3},
                                {"cueBallX", 4294967296000},
                                {"label", "سلام"},
                                {"spin", -0.25},
                                {"list", {1, 2.5, nullptr, true}}}}};
                s.Emit("match", Json::array({match}), [&](const Json& b) {
                    acks.push_back(b);
                    s.EmitVolatile("match_cast", Json::array({{{"matchId", "m1"},
                                                               {"userId", "u1"},
                                                               {"data", {{"castType", "AIM"}, {"spinX", 0.5}}}}}));
                    s.Emit("stats", Json::array({{{"action", ""}, {"data", {{"userIds", ""}}}}}));
                    // Asks the server to push a state to this very socket, which leads to the
                    // "state" listener below.
                    server.Post("push", {{"sid", s.Id()}, {"event", "state"}, {"args", Json::array({pushed})}});
                });
            });
        } else {
            s.Emit("time", Json::array(), [&](const Json& t) {
                acks.push_back(t);
                s.Emit("report", Json::array({acks}));
                manager.Close();
                finished = true;
            });
        }
    });
    s.On("state", [&](const Json& args) {
        s.Emit("echo", args, [&](const Json& e) {
            acks.push_back(e);
            // The server cuts the transport, so the client sees a lost connection rather than a
            // requested disconnect and reconnects by itself.
            server.Post("close", {{"sid", s.Id()}, {"how", "transport"}});
        });
    });
    manager.Open();
    // PumpUntil runs frames of zero length, in which the reconnection timer would never expire.
    // The condition therefore advances the clock itself, but only while the client is waiting to
    // reconnect.
    ASSERT_TRUE(loop.PumpUntil([&] {
        if (manager.State() == ConnectionState::Reconnecting) {
            loop.Advance(0.1);
        }
        return finished;
    }));
    ASSERT_TRUE(WaitFor(loop, server, 2));
    const Json ours = Normalized(server.Log());

    EXPECT_EQ(ours.size(), reference.size());
    // Compared one by one first so that a failure names the record that differs. The shorter
    // length bounds the loop, and a missing record is caught by the size check above.
    for (std::size_t i = 0; i < std::min(ours.size(), reference.size()); ++i) {
        EXPECT_EQ(ours[i].dump(), reference[i].dump()) << "record " << i;
    }
    EXPECT_EQ(ours, reference);
    // The exchange is what the test means it to be.
    std::vector<std::string> kinds;
    // Two equal logs could both be cut short, so the steps are spelled out too. A record becomes
    // its type plus its event or reason, as in "ack:match" or "disconnect:transport close".
    // Checking the reference is enough, since ours was just compared with it.
    for (const auto& r : reference) {
        kinds.push_back(r["type"].get<std::string>() +
                        (r.contains("event") ? ":" + r["event"].get<std::string>() : "") +
                        (r.contains("reason") ? ":" + r["reason"].get<std::string>() : ""));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"connection", "event:state", "ack:state", "event:match", "ack:match",
                                               "event:match_cast", "event:stats", "event:echo", "ack:echo",
                                               "disconnect:transport close", "connection", "event:time", "ack:time",
                                               "event:report", "disconnect:client namespace disconnect"}));
}

} // namespace
