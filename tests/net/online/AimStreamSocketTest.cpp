// The aim stream over the match socket: the match scene's batches leave as volatile "match_cast" emits that the
// stand-in server receives whole, and a batch the server pushes is replayed on the scene's table.
#include "ConnectedClient.h"

#include "tests/match/support/SceneFixture.h"

#include "engine/core/Settings.h"
#include "match/cast/CastVisualizer.h"
#include "match/modes/Baseline.h"
#include "net/auth/SessionCookies.h"
#include "net/socket/MorvixSocket.h"
#include "sim/game/PoolGameManager.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace match::testing {
namespace {

using pool::json::Json;

// "player-1" (the local user) against "player-2"; `nowPlaying` says whose turn it is.
MatchRootPtr RunningMatch(int nowPlaying) {
    auto baseline = LoadBaseline("test");
    EXPECT_TRUE(baseline);
    auto root = std::make_shared<GameSockets::MatchRoot>(*baseline);
    root->matchId = "m-socket";
    (*root->players)[0].id = "player-1";
    (*root->players)[1].id = "player-2";
    (*root->players)[1].isBot = false;
    root->nowPlaying = nowPlaying;
    root->state->ballInHand = false;
    return root;
}

class AimStreamSocketTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        const std::string option = "--server-url=" + server.Server().BaseUrl();
        const char* argv[] = {"test", option.c_str()};
        engine::Settings::ParseCommandLine(2, argv);
        const std::string cookie = server.NewSession("player-1");
        Tavrin::Network::Auth::SessionCookies::Jar()->SetCookie(server.Server().BaseUrl(), cookie + "; Path=/");
        SignIn("player-1");
        // An earlier test's scene, torn down after its socket was forgotten, made a new one without an address.
        MorvixSocket::ResetInstance();
        socket = MorvixSocket::Shared();
        socket->InitSocket();
        socket->Connect();
        ASSERT_TRUE(PumpUntil([&] { return socket->IsConnected(); }));
    }
    void TearDown() override {
        SceneFixture::TearDown();
        // The view keeps its provider until the frame loop goes; only the shared instance is forgotten here.
        socket.reset();
        MorvixSocket::ResetInstance();
        Tavrin::Network::Auth::SessionCookies::Forget();
        engine::Settings::Reset();
    }

    // The match scene on `running`, the socket its game provider, after its first frame.
    PoolGameView* Open(const MatchRootPtr& running) {
        socket->match->LastStartedMatch = *running;
        state->SetGameProvider(socket);
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow(PoolGameplayScene::Name));
        auto* view = dynamic_cast<PoolGameView*>(GameplayModel::Registered()->gameView);
        Frame();
        EXPECT_NE(view->GameManager(), nullptr);
        return view;
    }

    // Frames of 1/60 s until `done` holds, giving the network real time between them; false after 10 s.
    bool PumpUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    pooltest::SocketStandIn server;
    std::shared_ptr<MorvixSocket> socket;
};

TEST_F(AimStreamSocketTest, TheLocalTurnsBatchesReachTheServerWhole) {
    PoolGameView* view = Open(RunningMatch(1));
    ASSERT_TRUE(view->IsMyTurn());
    view->GetInputState()->AimDirection = view->GetInputState()->AimTarget = {0.6f, 0.8f};
    view->GetInputState()->Spin = {-0.25f, 0.5f};
    view->GameManager()->declaredPocket = 3;
    std::vector<Json> sent;
    ASSERT_TRUE(PumpUntil([&] {
        sent = server.Records("event", "match_cast");
        return !sent.empty();
    }));
    auto cast = pool::json::Read<GameSockets::CastRoot>(sent[0]["args"][0]);
    ASSERT_TRUE(cast) << cast.GetError().Text();
    EXPECT_EQ(sent[0]["user"], "player-1");
    EXPECT_EQ(cast->matchId, "m-socket");
    EXPECT_EQ(cast->userId, "player-1");
    ASSERT_TRUE(cast->data);
    EXPECT_EQ(cast->data->castType, "Aim");
    EXPECT_EQ(cast->data->declaredPocket, 3);
    EXPECT_EQ(cast->data->spinX, -0.25f);
    EXPECT_EQ(cast->data->spinY, 0.5f);
    const float cueX = view->GameManager()->cueBall->Position.X().Float();
    for (const auto* list : {&cast->data->aimDirectionsX, &cast->data->aimDirectionsY, &cast->data->cueBallPositionsX,
                             &cast->data->cueBallPositionsY}) {
        ASSERT_TRUE(*list);
        EXPECT_EQ((*list)->size(), 11u);
    }
    EXPECT_NEAR(cast->data->aimDirectionsX->back(), 0.6f, 1e-6f);
    EXPECT_NEAR(cast->data->aimDirectionsY->back(), 0.8f, 1e-6f);
    EXPECT_EQ(cast->data->cueBallPositionsX->front(), cueX);
}

TEST_F(AimStreamSocketTest, TheOpponentsBatchFromTheServerIsReplayedOnTheTable) {
    PoolGameView* view = Open(RunningMatch(2));
    ASSERT_FALSE(view->IsMyTurn());
    const float cueX = view->GameManager()->cueBall->Position.X().Float();
    const float cueY = view->GameManager()->cueBall->Position.Y().Float();
    GameSockets::CastRoot cast;
    cast.matchId = "m-socket";
    cast.userId = "player-2";
    cast.data.emplace();
    cast.data->castType = "Aim";
    cast.data->declaredPocket = 5;
    cast.data->spinX = 0.75f;
    cast.data->spinY = -0.5f;
    cast.data->aimDirectionsX = std::vector<float>{0.0f, -1.0f};
    cast.data->aimDirectionsY = std::vector<float>{1.0f, 0.0f};
    cast.data->cueBallPositionsX = std::vector<float>{cueX, cueX};
    cast.data->cueBallPositionsY = std::vector<float>{cueY, cueY};
    server.Post("push", {{"user", "player-1"}, {"event", "match_cast"}, {"args", Json::array({pool::json::ToJson(cast)})}});
    CastVisualizer* replay = view->GetCastVisualizer();
    ASSERT_TRUE(PumpUntil([&] { return replay->LastOpponentCast() != nullptr; }));
    EXPECT_EQ(view->GameManager()->declaredPocket, 5);
    // The spin display follows the batch's spin.
    ASSERT_TRUE(PumpUntil([&] { return view->GetInputState()->Spin == engine::Vector2{0.75f, -0.5f}; }));
    // The aim comes to the last sample and stays there.
    ASSERT_TRUE(PumpUntil([&] {
        const engine::Vector2 d = view->GetInputState()->AimDirection;
        return std::fabs(d.x + 1.0f) < 1e-6f && std::fabs(d.y) < 1e-6f;
    }));
    EXPECT_FALSE(replay->IsMoving());
    EXPECT_EQ(view->GameManager()->cueBall->Position.X().Float(), cueX);
}

} // namespace
} // namespace match::testing
