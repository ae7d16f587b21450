// The aim stream: the local player's sampling and batching, and two headless match scenes joined through provider
// fakes, one streaming its aim and the other replaying it (aim, spin, called pocket, a ball-in-hand drag).
#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/SceneFixture.h"
#include "tests/match/support/TwoPeerHarness.h"

#include "app/routing/AppRouter.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "match/cast/CastModule.h"
#include "match/cast/CastVisualizer.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "match/view/NetworkSyncModule.h"
#include "match/view/PoolGameView.h"
#include "match/view/PoolGameplayScene.h"
#include "net/socket/Match.h"
#include "sim/game/PoolGameManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace match::testing {
namespace {

MatchRootPtr RunningMatch() {
    auto baseline = LoadBaseline("test");
    EXPECT_TRUE(baseline);
    auto root = std::make_shared<GameSockets::MatchRoot>(*baseline);
    root->matchId = "m-7";
    (*root->players)[0].id = "p1";
    (*root->players)[1].id = "p2";
    (*root->players)[1].isBot = false;
    root->nowPlaying = 1;
    root->state->ballInHand = false;
    return root;
}

engine::Vector2 Aim(float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return {std::cos(r), std::sin(r)};
}

// ---- Sampling and batching ---------------------------------------------------------------------------------------

class CastModuleTest : public MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        view = std::make_unique<CoreView>(GameMode::Online, model, &link, "p1");
        view->InitializeGame(RunningMatch());
        cast = std::make_unique<CastModule>(*view, *view->gameManager, *view->inputState);
    }
    void TearDown() override {
        cast.reset();
        view.reset();
        MatchTestEnv::TearDown();
    }
    int Samples() const { return cast->Filling() ? static_cast<int>(cast->Filling()->aimDirectionsX->size()) : 0; }

    PeerLink link;
    std::unique_ptr<CoreView> view;
    std::unique_ptr<CastModule> cast;
};

TEST_F(CastModuleTest, ABatchOfElevenSamplesGoesOutEveryFiftyFiveHundredths) {
    auto& input = *view->inputState;
    input.AimDirection = {2.0f, 0.0f}; // not normalised: only the first sample of a batch is
    input.Spin = {0.25f, -0.5f};
    view->gameManager->declaredPocket = 3;
    std::vector<int> sentAt;
    for (int frame = 1; frame <= 80; ++frame) {
        if (frame == 10) {
            input.Spin = {0, 0}; // the batch keeps its first sample's spin and pocket
            view->gameManager->declaredPocket = -1;
        }
        const size_t before = link.casts.size();
        cast->Tick(1.0f / 60.0f);
        if (link.casts.size() > before) {
            sentAt.push_back(frame);
        }
    }
    // A sample once 0.05 s have passed (three frames of 1/60 s just pass it), so one every 3 frames: 11 samples
    // by frame 33, and 33 frames (0.55 s) later the next batch.
    ASSERT_EQ(sentAt, (std::vector<int>{33, 66}));
    const GameSockets::CastRoot& first = link.casts[0];
    EXPECT_EQ(first.matchId, "m-7");
    EXPECT_EQ(first.userId, "p1");
    ASSERT_TRUE(first.data);
    const GameSockets::PoolCast& batch = *first.data;
    EXPECT_EQ(batch.castType, "Aim");
    EXPECT_EQ(batch.declaredPocket, 3);
    EXPECT_EQ(batch.spinX, 0.25f);
    EXPECT_EQ(batch.spinY, -0.5f);
    ASSERT_EQ(batch.aimDirectionsX->size(), 11u);
    EXPECT_EQ((*batch.aimDirectionsX)[0], 1.0f);
    EXPECT_EQ((*batch.aimDirectionsX)[1], 2.0f);
    EXPECT_EQ(batch.cueBallPositionsX->size(), 11u);
    EXPECT_EQ((*batch.cueBallPositionsX)[5], view->gameManager->cueBall->Position.X().Float());
    EXPECT_EQ(link.casts[1].data->declaredPocket, -1);
    // What goes on the wire: the members the client does not fill are there with their defaults.
    const std::string json = pool::json::Write(first);
    for (const char* key :
         {"\"ballIndex\":0", "\"aimDirectionX\":0", "\"aimDirectionY\":0", "\"positions\":null", "\"heights\":null"}) {
        EXPECT_NE(json.find(key), std::string::npos) << key << " in " << json;
    }
}

TEST_F(CastModuleTest, ALongFrameGivesOneSampleAndTheSurplusOnePerFollowingFrame) {
    cast->Tick(0.2f);
    EXPECT_EQ(Samples(), 1);
    EXPECT_NEAR(cast->CastTimer(), 0.15f, 1e-6f);
    const int expected[] = {2, 3, 4, 4};
    for (int n : expected) {
        cast->Tick(0.001f);
        EXPECT_EQ(Samples(), n);
    }
}

TEST_F(CastModuleTest, AStrokeAfterSevenSamplesNeverSendsThem) {
    for (int i = 0; Samples() < 7 && i < 100; ++i) {
        cast->Tick(1.0f / 60.0f);
    }
    ASSERT_EQ(Samples(), 7);
    view->Shoot(1, 0, 0.5f);
    const float timer = cast->CastTimer();
    cast->Tick(1.0f / 60.0f);
    EXPECT_EQ(cast->Filling(), nullptr);
    EXPECT_EQ(cast->CastTimer(), timer);
    RunUntil([this] { return !view->gameManager->onShot; });
    for (int i = 0; i < 30; ++i) {
        cast->Tick(1.0f / 60.0f); // still locked: the shot waits for its acknowledgement's state
    }
    EXPECT_TRUE(link.casts.empty());
}

TEST_F(CastModuleTest, ABallInHandDragIsAMoveBatchFromItsFirstSample) {
    auto& input = *view->inputState;
    input.Mode = InputMode::PlacingCueBall;
    cast->Tick(0.06f);
    input.Mode = InputMode::Aiming;
    for (int i = 0; i < 10; ++i) {
        cast->Tick(0.06f);
    }
    ASSERT_EQ(link.casts.size(), 1u);
    EXPECT_EQ(link.casts[0].data->castType, "Move");
    cast->Tick(0.06f);
    EXPECT_EQ(cast->Filling()->castType, "Aim");
}

// ---- Two match scenes --------------------------------------------------------------------------------------------

class TwoScenesTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        running = RunningMatch();
        a = Open("p1", linkA, running);
        b = Open("p2", linkB, running, engine::LoadSceneMode::Additive);
    }
    // A frame; then what A streamed reaches B through its match channel, as the socket hands pushes on.
    void Frame() override {
        SceneFixture::Frame();
        for (const GameSockets::CastRoot& c : linkA->casts) {
            if (forward) {
                linkB->GetMatch()->OnMatchCast.Raise(c);
                ++delivered;
            }
        }
        linkA->casts.clear();
    }
    CastVisualizer& Replay() { return *b->GetCastVisualizer(); }

    std::shared_ptr<PeerLink> linkA = std::make_shared<PeerLink>();
    std::shared_ptr<PeerLink> linkB = std::make_shared<PeerLink>();
    MatchRootPtr running;
    PoolGameView* a = nullptr;
    PoolGameView* b = nullptr;
    int delivered = 0;
    bool forward = true;
};

TEST_F(TwoScenesTest, TheOpponentReplaysTheAimAtTwentySamplesASecond) {
    ASSERT_TRUE(a->IsMyTurn());
    ASSERT_FALSE(b->IsMyTurn());
    a->GetInputState()->Spin = {0.5f, 0.25f};
    a->GameManager()->declaredPocket = 4;
    // A turns its aim from 10 degrees by 3 degrees every 0.05 s while it streams.
    std::vector<engine::Vector2> aimed;
    for (int frames = 0; delivered == 0 && frames < 100; ++frames) {
        if (frames % 3 == 0) {
            a->GetInputState()->AimDirection = Aim(10.0f + 3.0f * static_cast<float>(aimed.size()));
            aimed.push_back(a->GetInputState()->AimDirection);
        }
        Frame();
    }
    ASSERT_EQ(delivered, 1);
    forward = false; // only this batch from here
    // The batch's spin and pocket at once.
    EXPECT_EQ(b->GetInputState()->Spin, (engine::Vector2{0.5f, 0.25f}));
    EXPECT_EQ(b->GameManager()->declaredPocket, 4);
    ASSERT_NE(Replay().LastOpponentCast(), nullptr);
    const std::vector<float> xs = *Replay().LastOpponentCast()->data->aimDirectionsX;
    const std::vector<float> ys = *Replay().LastOpponentCast()->data->aimDirectionsY;
    ASSERT_EQ(xs.size(), 11u);
    // Eleven of A's aims, in the order A took them.
    size_t next = 0;
    for (size_t k = 0; k < xs.size(); ++k) {
        while (next < aimed.size() &&
               !(std::fabs(aimed[next].x - xs[k]) < 1e-6f && std::fabs(aimed[next].y - ys[k]) < 1e-6f)) {
            ++next;
        }
        EXPECT_LT(next, aimed.size()) << "sample " << k << " is not one of A's aims in order";
    }
    // B reaches sample k exactly on frame 4 + 3k after the batch came: 20 samples a second.
    std::vector<int> reachedOn;
    for (int f = 1; f <= 40; ++f) {
        Frame();
        const engine::Vector2 d = b->GetInputState()->AimDirection;
        const size_t k = reachedOn.size();
        if (k < xs.size() && d.x == xs[k] && d.y == ys[k]) {
            reachedOn.push_back(f);
        }
    }
    std::vector<int> expected;
    for (int k = 0; k < 11; ++k) {
        expected.push_back(4 + 3 * k);
    }
    EXPECT_EQ(reachedOn, expected);
    EXPECT_FALSE(Replay().IsMoving());
}

TEST_F(TwoScenesTest, ANewBatchMidReplayTakesOverFromTheCurrentAim) {
    GameSockets::CastRoot first;
    first.userId = "p1";
    first.data.emplace();
    first.data->castType = "Aim";
    const float cueX = b->GameManager()->cueBall->Position.X().Float();
    const float cueY = b->GameManager()->cueBall->Position.Y().Float();
    auto batch = [&](std::vector<float> xs, std::vector<float> ys) {
        GameSockets::CastRoot c = first;
        c.data->aimDirectionsX = xs;
        c.data->aimDirectionsY = ys;
        c.data->cueBallPositionsX = std::vector<float>(xs.size(), cueX);
        c.data->cueBallPositionsY = std::vector<float>(xs.size(), cueY);
        return c;
    };
    linkB->GetMatch()->OnMatchCast.Raise(batch({0, 0, 0}, {1, 1, 1}));
    Frames(4); // the first sample reached, 1/3 of the way to the second
    ASSERT_EQ(b->GetInputState()->AimDirection, (engine::Vector2{0, 1}));
    const float tt = Replay().Progress();
    EXPECT_GT(tt, 0.0f);
    linkB->GetMatch()->OnMatchCast.Raise(batch({-1, -1}, {0, 0}));
    EXPECT_EQ(Replay().Progress(), tt); // not reset
    EXPECT_EQ(Replay().LastOpponentCast()->data->aimDirectionsX->size(), 2u);
    Frame(); // from where the aim stands towards the new batch's first sample, by tt
    const engine::Vector2 d = b->GetInputState()->AimDirection;
    EXPECT_NEAR(d.x, -tt, 1e-6f);
    EXPECT_NEAR(d.y, 1 - tt, 1e-6f);
    // The cue ball of an aim batch stays where it is.
    EXPECT_EQ(b->GameManager()->cueBall->Position.X().Float(), cueX);
}

TEST_F(TwoScenesTest, OnlyTheOpponentsStreamIsReplayed) {
    GameSockets::CastRoot own;
    own.userId = "p2"; // B's own account: its stream echoed back
    own.data.emplace();
    own.data->aimDirectionsX = own.data->aimDirectionsY = own.data->cueBallPositionsX = own.data->cueBallPositionsY =
        std::vector<float>{0.0f};
    own.data->spinX = 0.7f;
    linkB->GetMatch()->OnMatchCast.Raise(own);
    EXPECT_EQ(Replay().LastOpponentCast(), nullptr);
    EXPECT_EQ(b->GetInputState()->Spin, (engine::Vector2{0, 0}));
    // A has the turn: whatever reaches it is not replayed either.
    own.userId = "p2";
    linkA->GetMatch()->OnMatchCast.Raise(own);
    EXPECT_EQ(a->GetCastVisualizer()->LastOpponentCast(), nullptr);
    // A cast while a shot runs is dropped as well.
    own.userId = "p1";
    b->GameManager()->onShot = true;
    linkB->GetMatch()->OnMatchCast.Raise(own);
    b->GameManager()->onShot = false;
    EXPECT_EQ(Replay().LastOpponentCast(), nullptr);
}

TEST_F(TwoScenesTest, ABallInHandDragMovesTheRemoteCueBall) {
    a->GameManager()->ballInHand = true;
    b->GameManager()->ballInHand = true;
    a->GetInputState()->Mode = InputMode::PlacingCueBall;
    sim::PoolBall* cueA = a->GameManager()->cueBall;
    const float startX = cueA->Position.X().Float();
    // A drags its cue ball 2 cm a sample to the right.
    std::vector<float> dragged;
    int frames = 0;
    while (delivered == 0 && frames < 100) {
        if (frames % 3 == 0) {
            const float x = startX + 0.02f * static_cast<float>(dragged.size());
            cueA->Position = sim::F64Vec3(MatchRootBuilder::F64Raw(x), cueA->Position.RawY, 0);
            dragged.push_back(x);
        }
        Frame();
        ++frames;
    }
    ASSERT_EQ(delivered, 1);
    forward = false;
    ASSERT_EQ(Replay().LastOpponentCast()->data->castType, "Move");
    const std::vector<float> xs = *Replay().LastOpponentCast()->data->cueBallPositionsX;
    Frames(3 * static_cast<int>(xs.size()) + 1);
    EXPECT_TRUE(Replay().IsMoving());
    // The replayed drag ends on the last streamed position (to the raw value's float precision).
    EXPECT_NEAR(b->GameManager()->cueBall->Position.X().Float(), xs.back(), 1e-6f);
    EXPECT_GT(xs.back(), startX + 0.15f);
    EXPECT_EQ(b->GameManager()->cueBall->Position.RawZ, 0);
    // The cursor shows the drag on B.
    EXPECT_TRUE(b->GetGameplayModel()->ballInHandCursor->ActiveSelf());
}

TEST_F(TwoScenesTest, APlayedStateOfTheOpponentsShotDropsTheStreamAndAnOwnOneKeepsIt) {
    GameSockets::CastRoot c;
    c.userId = "p1";
    c.data.emplace();
    c.data->aimDirectionsX = c.data->aimDirectionsY = c.data->cueBallPositionsX = c.data->cueBallPositionsY =
        std::vector<float>{0.0f, 0.0f};
    linkB->GetMatch()->OnMatchCast.Raise(c);
    ASSERT_NE(Replay().LastOpponentCast(), nullptr);
    // B's own shot (whoPlayed 2): kept.
    auto own = std::make_shared<GameSockets::MatchRoot>(*running);
    own->status = "PLAYED";
    own->whoPlayed = 2;
    b->GetNetworkSyncModule()->OnServerPlayed(*own);
    EXPECT_NE(Replay().LastOpponentCast(), nullptr);
    // A's shot: dropped.
    own->whoPlayed = 1;
    linkB->GetMatch()->OnMatchPlayed.Raise(*own);
    EXPECT_EQ(Replay().LastOpponentCast(), nullptr);
}

} // namespace
} // namespace match::testing
