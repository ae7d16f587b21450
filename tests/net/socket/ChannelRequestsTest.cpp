// What the channels send, as the stand-in server received it, and what they make of its acknowledgements.
#include "ConnectedClient.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/platform/PlatformShell.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "net/socket/Match.h"
#include "net/socket/Matchmaking.h"
#include "net/socket/State.h"
#include "net/socket/Stats.h"
#include "net/socket/UpdateViewSocket.h"
#include "net/socket/UsersOnlineSocket.h"
#include "net/socket/io/SocketManager.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace GameSockets;
using namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets;
using net::socketio::Json;
using net::socketio::SocketManager;

class ChannelRequestsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlatformShell::Install(&platform);
        // The process id keeps test programs running at the same time from sharing one preferences
        // file.
        prefsFile = std::filesystem::temp_directory_path() / ("channel-prefs-" + std::to_string(::getpid()) + ".json");
        engine::Prefs::UseFile(prefsFile);
        // Must follow UseFile, so that it clears this file and not the one used before. Tests in
        // one process share the name, so values could otherwise carry over.
        engine::Prefs::DeleteAll();
        manager = pooltest::ConnectClient(loop, server, "player-1");
        ASSERT_TRUE(manager);
    }
    void TearDown() override {
        engine::PlatformShell::Install(nullptr);
        std::filesystem::remove(prefsFile);
    }

    // The one argument of each `event` the server received.
    std::vector<Json> Sent(const std::string& event) {
        std::vector<Json> out;
        for (const auto& r : server.Records("event", event)) {
            out.push_back(r["args"][0]);
        }
        return out;
    }
    // The number is a total since the server started, not since this call, so a test that has
    // already had one acknowledgement waits for 2.
    bool WaitForAcks(const std::string& event, std::size_t n) {
        return loop.PumpUntil([&] { return server.Records("ack", event).size() >= n; });
    }

    engine::FakePlatform platform;
    std::filesystem::path prefsFile;
    pooltest::FrameLoop loop;
    pooltest::SocketStandIn server;
    // Declared last and so destroyed first, while the loop and the server it was connected with
    // still exist.
    std::unique_ptr<SocketManager> manager;
};

TEST_F(ChannelRequestsTest, TheStateRequestAsksWithATagAndItsAcknowledgementIsAStateMessage) {
    Match match;
    // A match is put in place first so that its removal by the free state can be seen.
    match.LastStartedMatch = MatchRoot{};
    State state(&manager->Root(), State::Links{&match, {}});
    std::vector<std::string> seen;
    state.OnFree.Subscribe([&] { seen.push_back("free"); });
    state.OnState.Subscribe([&] { seen.push_back("state"); });
    state.SendStateRequest();
    ASSERT_TRUE(loop.PumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"free", "state"}));
    EXPECT_FALSE(match.LastStartedMatch.has_value());

    auto sent = Sent("state");
    ASSERT_EQ(sent.size(), 1u);
    // The tag is a number sent as text and differs between requests, so only its range is checked.
    // It is then removed to let the rest be compared as exact text, key order included.
    const int tag = std::stoi(sent[0]["tag"].get<std::string>());
    EXPECT_GE(tag, 0);
    EXPECT_LT(tag, 1000);
    sent[0].erase("tag");
    EXPECT_EQ(sent[0].dump(), R"({"action":"GET","data":{"gameId":"","gameTypeId":"","gameTypeTableId":""}})");

    StateRoot fromCallback;
    // With a callback the acknowledgement still raises OnState. The third entry is that event,
    // with no second "free" before it.
    state.SendStateRequest([&](const StateRoot& r) { fromCallback = r; });
    ASSERT_TRUE(loop.PumpUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(fromCallback.data->userId, "player-1");
    EXPECT_EQ(seen.back(), "state");
}

TEST_F(ChannelRequestsTest, AStateAcknowledgementWithAnErrorRaisesOnErrorAndNoOnState) {
    State state(&manager->Root(), {});
    std::vector<std::string> seen;
    state.OnState.Subscribe([&] { seen.push_back("state"); });
    state.OnError.Subscribe([&](const std::string& e) { seen.push_back("error:" + e); });
    // The extra braces make the reply an array holding one object, which carries the error.
    server.Post("rule", {{"event", "state"}, {"mode", "reply"}, {"reply", {{{"error", "not now"}}}}});
    engine::LogCapture log;
    state.SendStateRequest([&](const StateRoot&) { seen.push_back("callback"); });
    ASSERT_TRUE(loop.PumpUntil([&] { return !seen.empty(); }));
    // The exact list also shows that neither the callback nor OnState ran for the failed request.
    EXPECT_EQ(seen, std::vector<std::string>{"error:not now"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[State] Ack error: not now"));
}

TEST_F(ChannelRequestsTest, TheMakeBodyCarriesItsTenKeysInOrder) {
    platform.deviceId = "DEVICE-42";
    engine::Prefs::SetInt("BONUS_MODE", 1);
    Matchmaking making(&manager->Root());
    Tavrin::Network::Api::TableItem table;
    table.key = "table_02";
    table.entryFee = 500;
    // The count of 1 limits this rule to the first request; the second one below is not given this
    // reply.
    server.Post("rule", {{"event", "making"},
                         {"mode", "reply"},
                         {"count", 1},
                         {"reply", {{{"status", "WAITING"}, {"makingId", "k9"}, {"amount", 500}}}}});
    MakingRoot reply;
    making.SendMatchmakingRequest(table, [&](const MakingRoot& r) { reply = r; });
    ASSERT_TRUE(loop.PumpUntil([&] { return !reply.makingId.empty(); }));
    EXPECT_EQ(reply.status, "WAITING");
    auto sent = Sent("making");
    ASSERT_EQ(sent.size(), 1u);
    // The table supplies tableKey, but its entry fee of 500 is not sent: amount stays 0. Fields
    // without a value go out as null instead of being left out, so all ten keys are present.
    EXPECT_EQ(sent[0].dump(),
              R"({"action":"MAKE","data":{"tournamentId":null,"tournamentMatchId":null,"isOnBonus":true,)"
              R"("tableKey":"table_02","amount":0,"messageBody":"","friendId":null,"makingId":null,)"
              R"("isAccepted":null,"deviceId":"DEVICE-42"}})");

    // The same channel object now sends false, so the preference is read at each request and not
    // once at construction. Mode 1 counts as bonus, mode 2 does not.
    engine::Prefs::SetInt("BONUS_MODE", 2);
    making.SendMatchmakingRequest(table);
    ASSERT_TRUE(WaitForAcks("making", 2));
    EXPECT_FALSE(Sent("making")[1]["data"]["isOnBonus"].get<bool>());
}

TEST_F(ChannelRequestsTest, WithoutACallbackTheMakeAcknowledgementIsAMakingMessage) {
    // With no callback to take it, the acknowledgement goes through the channel's events: a
    // WAITING status raises OnWait with its makingId, and an error raises OnError and logs a
    // warning.
    Matchmaking making(&manager->Root());
    std::vector<std::string> seen;
    making.OnWait.Subscribe([&](const MakingRoot& r) { seen.push_back("wait:" + r.makingId); });
    making.OnError.Subscribe([&](const std::string& e) { seen.push_back("error:" + e); });
    server.Post("rule", {{"event", "making"},
                         {"mode", "reply"},
                         {"count", 1},
                         {"reply", {{{"status", "WAITING"}, {"makingId", "k1"}}}}});
    making.SendMatchmakingRequest(Tavrin::Network::Api::TableItem{});
    ASSERT_TRUE(loop.PumpUntil([&] { return seen.size() == 1; }));
    // The first rule was good for one request only, so this one decides the second.
    server.Post("rule", {{"event", "making"}, {"mode", "reply"}, {"count", 1}, {"reply", {{{"error", "no coins"}}}}});
    engine::LogCapture log;
    making.SendMatchmakingRequest(Tavrin::Network::Api::TableItem{});
    ASSERT_TRUE(loop.PumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<std::string>{"wait:k1", "error:no coins"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[Matchmaking] Ack error: no coins"));
}

TEST_F(ChannelRequestsTest, TheCancelAndSideChannelRequestsSendTheirShapes) {
    Matchmaking making(&manager->Root());
    Stats stats(&manager->Root());
    UsersOnlineSocket users(&manager->Root());
    UpdateViewSocket view(&manager->Root());
    engine::LogCapture log;
    making.SendCancelRequest();
    bool gotStats = false;
    stats.GetStats([&](const Stats::StatsRoot& r) { gotStats = r.ack; });
    UsersOnlineSocket::callBackUserOnline online;
    users.GetUserOnline({"a", "b"}, [&](const UsersOnlineSocket::callBackUserOnline& r) { online = r; });
    bool viewed = false;
    view.SendPage("", 7, [&](const UpdateViewSocket::UpdateViewRoot& r) { viewed = r.update; });
    view.SendPage("match", "m-1"); // no callback: still acknowledged, only logged
    // This shows only that the server has recorded both acknowledgements; the client may not have
    // handled them yet, so its callbacks are awaited separately.
    ASSERT_TRUE(WaitForAcks("view", 2));
    ASSERT_TRUE(loop.PumpUntil([&] { return gotStats && viewed && online.ack; }));
    // Read only after the acknowledgement has arrived, because data is empty until then.
    EXPECT_EQ(online.data->action, "GET_AVAILABILITY");

    EXPECT_EQ(Sent("making")[0].dump(), R"({"action":"CANCEL","data":{"gameTableId":""}})");
    EXPECT_EQ(Sent("stats")[0].dump(), R"({"action":"","data":{"userIds":""}})");
    EXPECT_EQ(Sent("users")[0].dump(), R"({"action":"GET_AVAILABILITY","data":{"userIds":["a","b"]}})");
    // An empty page name is sent as "default". The id keeps the type it was given: 7 stays a
    // number, "m-1" a string.
    EXPECT_EQ(Sent("view")[0].dump(), R"({"page":"default","data":{"id":7}})");
    EXPECT_EQ(Sent("view")[1].dump(), R"({"page":"match","data":{"id":"m-1"}})");
    // The server was asked for an acknowledgement even though the second call passed no callback.
    EXPECT_TRUE(server.Records("event", "view")[1]["ack"].get<bool>());
    // Both pages log their acknowledgement, with or without a callback, so two lines are expected.
    // Pumping goes on because the second has no callback to wait for.
    ASSERT_TRUE(loop.PumpUntil([&] {
        int acks = 0;
        for (const auto& line : log.Texts(engine::LogLevel::Info)) {
            acks += line.rfind("[UpdateView] Ack: ", 0) == 0 ? 1 : 0;
        }
        return acks == 2;
    }));
    EXPECT_TRUE(log.Contains("[Matchmaking] Cancel ack: "));
}

} // namespace
