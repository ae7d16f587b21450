// Ball views over a real table: following the ball, sinking, the rack path and its queue, the off-table stop,
// the sound events they schedule, the HUD's rack and the glow of the balls to play.

#include "tests/match/support/MatchTestEnv.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Spline.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/events/Simulation.h"
#include "hud/match/HUDManager.h"
#include "match/balls/BallGuideAnimation.h"
#include "match/balls/BallView.h"
#include "match/balls/BallViewManager.h"
#include "match/balls/BallViewTemplate.h"
#include "match/balls/RackPath.h"
#include "match/effects/OnBilliardsBallCollide.h"
#include "match/effects/OnBilliardsBallEdgeCollide.h"
#include "match/effects/OnBilliardsBallInHole.h"
#include "match/effects/OnBilliardsBallRollinBasket.h"
#include "match/effects/OnBilliardsBallWoodCollide.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include "engine/content/ContentCatalogue.h"

#include <cmath>
#include <string>
#include <vector>

using namespace match;
using Kavo::EventManager::Simulation;
namespace B = Morvix::Events::Billiards;

namespace {

int64_t Raw(float m) { return MatchRootBuilder::F64Raw(m); }

class BallViewTest : public match::testing::MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        engine::GameObject* rail = engine::GameObject::Create("Rack Path");
        rail->GetTransform()->SetPosition(RackPath::RailCentre);
        path = rail->AddComponent<engine::SplineContainer>();
        path->SetSpline(RackPath::Build());
        model->spline = path;
        hud = engine::GameObject::Create("HUD")->AddComponent<hud::HUDManager>();
        model->hudManager = hud;
        templ = BallViewTemplate::Create(nullptr);
        views = engine::GameObject::Create("Balls");
        baseline = LoadBaseline("Offline");
        ASSERT_TRUE(baseline);
        Simulation::Clear();
        Listen();
    }
    void TearDown() override {
        manager.reset();
        gm.reset();
        for (auto& unsubscribe : unsubscribes) {
            unsubscribe();
        }
        MatchTestEnv::TearDown();
    }
    // A table with the baseline's players, the given balls on it and the given ids pocketed, in that order.
    void Table(const std::vector<std::pair<int, std::pair<float, float>>>& balls, const std::vector<int>& pocketed = {}) {
        MatchRootPtr root = MatchRootBuilder::DeepClone(&*baseline);
        auto& s = *root->state;
        std::vector<int> ids;
        std::vector<int64_t> xs, ys;
        for (const auto& [id, at] : balls) {
            ids.push_back(id);
            xs.push_back(Raw(at.first));
            ys.push_back(Raw(at.second));
        }
        s.onTableBalls = ids;
        s.ballPositionsX = xs;
        s.ballPositionsY = ys;
        s.pocketedBalls = pocketed;
        // The pocketed balls exist on the table first (out of the way), so that the state can pocket them.
        for (size_t k = 0; k < pocketed.size(); ++k) {
            ids.push_back(pocketed[k]);
            xs.push_back(Raw(-1.0f + 0.1f * static_cast<float>(k)));
            ys.push_back(Raw(-0.5f));
        }
        manager.reset();
        gm = std::make_unique<sim::PoolGameManager>("Training");
        if (!ids.empty()) {
            ASSERT_TRUE(gm->InitializeBallsFromLayout(ids, xs, ys).Ok());
            ASSERT_TRUE(gm->LoadMatchState(*root).Ok());
        }
        manager = std::make_unique<BallViewManager>(gm.get(), templ, views->GetTransform());
        manager->Initialize();
    }
    // Counts of executed sound events.
    void Listen() {
        auto count = [this]<class T>(const char* name) {
            const auto id = T::OnExecute.Subscribe([this, name](T&) { ++executed[name]; });
            unsubscribes.push_back([id] { T::OnExecute.Unsubscribe(id); });
        };
        count.template operator()<B::OnBilliardsBallCollide>("collide");
        count.template operator()<B::OnBilliardsBallEdgeCollide>("edge");
        count.template operator()<B::OnBilliardsBallInHole>("hole");
        count.template operator()<B::OnBilliardsBallWoodCollide>("wood");
        const auto id = B::OnBilliardsBallRollinBasket::OnExecute.Subscribe(
            [this](B::OnBilliardsBallRollinBasket& e) { rolls.push_back(e.isRolling); });
        unsubscribes.push_back([id] { B::OnBilliardsBallRollinBasket::OnExecute.Unsubscribe(id); });
        const auto c = B::OnBilliardsBallCollide::OnExecute.Subscribe(
            [this](B::OnBilliardsBallCollide& e) { collideSpeeds.push_back(e.speed); });
        unsubscribes.push_back([c] { B::OnBilliardsBallCollide::OnExecute.Unsubscribe(c); });
    }
    // A frame as the match scene runs it: views first, then the event queue.
    void ViewFrame(double dt = 1.0 / 60.0) {
        Frame(dt);
        manager->UpdateVisuals();
        Simulation::Tick();
    }

    std::optional<GameSockets::MatchRoot> baseline;
    engine::SplineContainer* path = nullptr;
    hud::HUDManager* hud = nullptr;
    engine::GameObject* templ = nullptr;
    engine::GameObject* views = nullptr;
    std::unique_ptr<sim::PoolGameManager> gm;
    std::unique_ptr<BallViewManager> manager;
    std::map<std::string, int> executed;
    std::vector<bool> rolls;
    std::vector<float> collideSpeeds;
    std::vector<std::function<void()>> unsubscribes;
};

} // namespace

TEST_F(BallViewTest, AViewFollowsItsBallAndIsScaledToItsDiameter) {
    Table({{0, {-0.6f, 0.1f}}, {3, {0.4f, -0.2f}}});
    ViewFrame();
    BallView* three = manager->Find(3);
    ASSERT_TRUE(three);
    const engine::Vector3 p = three->GetTransform()->Position();
    EXPECT_NEAR(p.x, 0.4f, 1e-5f);
    EXPECT_NEAR(p.y, -0.2f, 1e-5f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_NEAR(three->GetTransform()->LocalScale().x, sim::PoolConstants::BALL_DIAMETER.Float(), 1e-6f);
    EXPECT_EQ(manager->BallViews().size(), 2u);
}

TEST_F(BallViewTest, APocketedBallQueuesOneDiameterPerBallFromThePathsEnd) {
    // Five balls pocketed in this order: the fifth (rack index 4) stops 8 radii short of the path's end.
    // (Not the eight: pocketed before the break is over, it goes back to the foot spot.)
    Table({{0, {-0.6f, 0.0f}}}, {3, 11, 6, 14, 13});
    for (int i = 0; i < 200; ++i) {
        ViewFrame();
    }
    // Measured once for five rolling balls over 200 frames: the path never moved.
    EXPECT_EQ(path->LengthMeasurements(), 1);
    const float r = sim::PoolConstants::BALL_RADIUS.Float();
    const float length = path->CalculateLength();
    const engine::Vector3 end = path->EvaluatePosition(1.0f);
    const int order[] = {3, 11, 6, 14, 13};
    for (int k = 0; k < 5; ++k) {
        BallView* v = manager->Find(order[k]);
        ASSERT_TRUE(v);
        EXPECT_NEAR(v->t, 1.0f - k * 2.0f * r / length, 1e-6f) << "rack index " << k;
        const engine::Vector3 p = v->GetTransform()->Position();
        EXPECT_NEAR(end.x - p.x, 2.0f * k * r, 2e-4f) << "rack index " << k; // the rail is straight there
        EXPECT_NEAR(p.z, BallView::RackDepth, 1e-6f);
    }
    // Each roll played its loop once and ended with one click at speed 0.5.
    EXPECT_EQ(std::count(rolls.begin(), rolls.end(), true), 5);
    EXPECT_EQ(std::count(rolls.begin(), rolls.end(), false), 5);
    EXPECT_EQ(std::count(collideSpeeds.begin(), collideSpeeds.end(), 0.5f), 5);
    // The queue sits inside the groove.
    const engine::Vector3 last = manager->Find(13)->GetTransform()->Position();
    EXPECT_GT(last.x - r, RackPath::RailCentre.x - RackPath::GrooveHalfLength);
    EXPECT_LT(end.x + r, RackPath::RailCentre.x + RackPath::GrooveHalfLength + 1e-4f);
}

TEST_F(BallViewTest, ABallSinksOnlyInsideThePocketsThreshold) {
    Table({{0, {-0.6f, 0.0f}}, {5, {0.3f, 0.2f}}});
    sim::PoolBall* five = gm->allBalls[1];
    const float r = five->Radius.Float();
    const float capture = sim::PoolConstants::POCKET_RADIUS.Float();
    struct Case {
        float distance;
        bool sinks;
    };
    // Exactly on the threshold stays up; a little inside sinks towards the pocket's depth.
    for (const Case c : {Case{capture - 0.5f * r, false}, Case{capture - 0.5f * r - 0.002f, true}, Case{0.0f, true}}) {
        five->pocketPos = sim::F64Vec3(Raw(1.0f), Raw(0.2f), sim::PoolConstants::POCKET_RADIUS.Raw);
        five->Position = sim::F64Vec3(Raw(1.0f - c.distance), Raw(0.2f), 0);
        manager->Find(5)->GetTransform()->SetPosition({0, 0, 0});
        for (int i = 0; i < 30; ++i) {
            ViewFrame();
        }
        const float z = manager->Find(5)->GetTransform()->Position().z;
        if (c.sinks) {
            EXPECT_GT(z, 0.6f) << c.distance;
            EXPECT_LE(z, BallView::PocketDepth) << c.distance;
        } else {
            EXPECT_EQ(z, 0.0f) << c.distance;
        }
    }
}

TEST_F(BallViewTest, TimeOffTheTableAddsUpUntilTheBallIsStopped) {
    Table({{0, {-0.6f, 0.0f}}, {9, {0.3f, 0.2f}}});
    sim::PoolBall* nine = gm->allBalls[1];
    auto outside = [&] { nine->Position = sim::F64Vec3(Raw(2.0f), Raw(0.2f), 0); };
    auto inside = [&] { nine->Position = sim::F64Vec3(Raw(0.3f), Raw(0.2f), 0); };
    auto moving = [&] { nine->Velocity = sim::F64Vec3(Raw(0.5f), 0, 0); };
    // Frames of 1/8 s add up exactly: 5/8 s out, back in, then 4/8 s out.
    outside();
    moving();
    for (int i = 0; i < 5; ++i) {
        ViewFrame(0.125);
    }
    EXPECT_NE(nine->Velocity.RawX, 0);
    inside();
    for (int i = 0; i < 10; ++i) {
        ViewFrame(0.125);
    }
    outside();
    for (int i = 0; i < 3; ++i) {
        ViewFrame(0.125);
    }
    EXPECT_NE(nine->Velocity.RawX, 0); // a whole second out, not beyond it yet
    ViewFrame(0.125);
    EXPECT_EQ(nine->Velocity.RawX, 0); // beyond: stopped, and the count starts again
    EXPECT_EQ(manager->Find(9)->timerCheckBallInTable, 0.0f);
}

TEST_F(BallViewTest, AViewWhoseBallIsGoneIsSkipped) {
    Table({{0, {-0.6f, 0.0f}}, {4, {0.3f, 0.2f}}, {12, {0.5f, -0.3f}}});
    // The table is laid out anew without ball 12 (as a tutorial step does); its view stays in the map, skipped,
    // until the views are made anew for the new balls.
    ASSERT_TRUE(gm->InitializeBallsFromLayout({0, 4}, {Raw(-0.6f), Raw(0.1f)}, {0, 0}).Ok());
    EXPECT_NO_FATAL_FAILURE(ViewFrame());
    EXPECT_EQ(manager->BallViews().size(), 3u);
    manager->ResetVisuals();
    EXPECT_EQ(manager->BallViews().size(), 2u);
    EXPECT_FALSE(manager->Find(12));
    ViewFrame();
    EXPECT_NEAR(manager->Find(4)->GetTransform()->Position().x, 0.1f, 1e-5f);
}

TEST_F(BallViewTest, ABreakSchedulesTheTableSounds) {
    gm = std::make_unique<sim::PoolGameManager>("Offline");
    ASSERT_TRUE(gm->LoadMatchState(*baseline).Ok());
    manager = std::make_unique<BallViewManager>(gm.get(), templ, views->GetTransform());
    manager->Initialize();
    gm->StrikeCueBall(sim::F64Vec2(Raw(4.5f), Raw(0.02f)), sim::F64(0), sim::F64(0));
    for (int i = 0; i < 600 && gm->onShot; ++i) {
        gm->Update();
        if (i % 2 == 0) {
            ViewFrame(0.02);
        }
    }
    ViewFrame();
    EXPECT_EQ(executed["wood"], 1);
    EXPECT_GT(executed["collide"], 10);
    EXPECT_GT(executed["edge"], 3);
    EXPECT_EQ(executed["hole"], static_cast<int>(gm->turnPocketedBalls.size()));
    EXPECT_EQ(hud->BallsInUI().size(), gm->allPocketedBalls.size());
}

TEST_F(BallViewTest, OnlyTheLocalPlayersBallsGlowOnTheirTurn) {
    Table({{0, {-0.6f, 0.0f}}, {2, {0.1f, 0.1f}}, {6, {0.2f, 0.3f}}, {10, {0.3f, -0.3f}}, {8, {0.6f, 0.0f}}});
    gm->players[0].colorType = sim::ColorType::Solids;
    gm->players[1].colorType = sim::ColorType::Stripes;
    gm->turnPlayer = &gm->players[0];
    const int me = gm->players[0].index;
    auto glowing = [&] {
        std::vector<int> ids;
        for (sim::PoolBall* b : gm->allBalls) {
            if (b->IsGlowing) {
                ids.push_back(b->Id);
            }
        }
        return ids;
    };
    manager->UpdateGlowEffects(gm.get(), me, true, true);
    EXPECT_EQ(glowing(), (std::vector<int>{2, 6}));
    ViewFrame();
    EXPECT_TRUE(manager->Find(2)->guideCircle->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(manager->Find(10)->guideCircle->GetGameObject()->ActiveSelf());
    gm->onShot = true; // a running shot is nobody's turn to aim
    manager->UpdateGlowEffects(gm.get(), me, true, true);
    EXPECT_TRUE(glowing().empty());
    gm->onShot = false;
    manager->UpdateGlowEffects(gm.get(), me, false, true); // the root view's flag off
    EXPECT_TRUE(glowing().empty());
    gm->turnPlayer = &gm->players[1]; // the opponent's turn: not the local player's balls, nor theirs
    manager->UpdateGlowEffects(gm.get(), me, true, true);
    EXPECT_TRUE(glowing().empty());
    manager->UpdateGlowEffects(gm.get(), gm->players[1].index, true, true); // watching from the other side
    EXPECT_EQ(glowing(), (std::vector<int>{10}));
}

TEST_F(BallViewTest, TheGuidePulsesAndAGuideWithoutRangeStaysInvisible) {
    engine::GameObject* go = engine::GameObject::Create("Guide");
    go->SetActive(false);
    auto* disc = go->AddComponent<engine::DiscShape>();
    auto* pulse = go->AddComponent<BallGuideAnimation>();
    pulse->_disc = disc;
    pulse->_maxSize = 1.2f;
    pulse->_endValue = 0.6f;
    pulse->_fadePower = 1.0f;
    go->SetActive(true);
    EXPECT_EQ(disc->radius, 0.0f);
    RunFor(1.0);
    EXPECT_NEAR(disc->radius, 0.9f, 0.02f); // half way after 1 s of 2
    EXPECT_NEAR(disc->color.a, 1.0f, 0.01f);
    RunFor(1.5);
    EXPECT_NEAR(disc->radius, 0.6f, 1e-4f); // done, waiting
    RunFor(3.0);
    EXPECT_NEAR(disc->radius, 1.05f, 0.02f); // the next round began at 5 s
    go->SetActive(false);
    EXPECT_FALSE(pulse->Sequence());

    pulse->_endValue = 1.2f; // end equal to start: k is 0 all the way
    go->SetActive(true);
    RunFor(0.7);
    EXPECT_EQ(disc->color.a, 0.0f);
}
