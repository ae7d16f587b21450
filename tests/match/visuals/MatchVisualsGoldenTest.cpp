// Screenshots of the match table (offscreen, 1280 x 720, as the match camera frames it): a cue shot trail behind
// the moving cue ball, and the pocket markers while the eight ball's pocket is wanted and once it is called.
#include "GoldenImage.h"
#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "match/balls/BallViewManager.h"
#include "match/balls/BallViewTemplate.h"
#include "match/cueeffects/CueShotEffectController.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "match/pocket/PocketSelectionVisualController.h"
#include "match/pocket/PocketSelectionVisualSettings.h"
#include "match/table/TableSorting.h"
#include "sim/game/PoolGameManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace match::testing {
namespace {

using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::RouteContext;

// Uses the layout builder's own conversion, so the positions here are in the same raw form as
// those of a built match.
std::int64_t Raw(float m) {
    return MatchRootBuilder::F64Raw(m);
}

// SetUp prepares what all pictures share: catalogue, renderer, camera and table skin. Each test
// then lays out balls with Table, runs ViewFrame until the wanted moment and calls Look to compare
// the picture.
class MatchVisualsGoldenTest : public MatchTestEnv {
protected:
    void SetUp() override {
        MatchTestEnv::SetUp();
        // The last argument 0 keeps a driver already set in the environment. It stands before the
        // SDL start so that SDL finds the value.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        // Registered before the catalogue is asked for any effect, since loading one needs its
        // type to be known.
        RedesignScripts::EffectManager::RegisterEffectContentTypes();
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        renderer = std::make_unique<engine::OffscreenRenderer>(1280, 720);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        frame->present = false;
        frame->clearColor = {0.05f, 0.07f, 0.09f, 1};
        camera.position = {0, 0, -10};
        // The aspect used in the next line comes from this viewport, so the two cannot change
        // places.
        camera.SetViewport(1280, 720);
        // Takes the larger of two half heights so that the whole 4.233 by 2.032 area fits. At 1280
        // x 720 the aspect is 1.778: the width asks for 2.117 / 1.778 = 1.19 and the height for
        // 1.016, so the width decides.
        camera.orthographicSize = std::max(4.233333f * 0.5f / camera.Aspect(), 2.032f * 0.5f);
        engine::Camera::SetMain(&camera);
        auto skin = engine::ContentCatalogue::Shared().Load("TABLE_OFFLINE_BOT", engine::AssetType::Sprite);
        // Checked right after the call with no frame between, so the skin has to be ready at once
        // for the set-up to go on.
        ASSERT_TRUE(skin && skin->Succeeded());
        auto* cloth = engine::GameObject::Create("Table Skin")->AddComponent<engine::SpriteRenderer>();
        cloth->sprite = skin->Result<engine::Sprite>();
        cloth->sortingOrder = TableSorting::Table;
        auto marks = engine::ContentCatalogue::Shared().Load("table_marks", engine::AssetType::Atlas);
        ASSERT_TRUE(marks && marks->Succeeded());
        // Held for the whole test, as Mark takes its sprites from it.
        markAtlas = marks->Result<engine::SpriteAtlas>();
        state = std::make_shared<app::AppState>();
        Registry::SingletonRegister<RouteContext>::instance() =
            std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        // One template for the fixture; Table hands it to the manager that makes the ball views.
        templ = BallViewTemplate::Create(nullptr);
    }
    void TearDown() override {
        engine::Object::Destroy(views);
        // Lets the destroyed ball views go while their manager and the match view still exist.
        Frame();
        balls.reset();
        view.reset();
        // The media frame refers to the renderer, so it goes first; the renderer follows with the
        // fixture.
        frame.reset();
        // The main camera is a member of this fixture, so the global pointer is cleared before the
        // member dies.
        engine::Camera::SetMain(nullptr);
        Registry::SingletonRegister<RouteContext>::instance().reset();
        engine::ContentCatalogue::Shared().Close();
        MatchTestEnv::TearDown();
    }
    // A match on these balls (id, x, y), player 1 on turn with `cueEffect`, set up with ball views.
    void Table(const std::vector<std::tuple<int, float, float>>& on, const std::string& cueEffect,
               sim::ColorType group = sim::ColorType::Open) {
        auto baseline = LoadBaseline("test");
        ASSERT_TRUE(baseline);
        // Each match gets its own copy of the baseline, which the lines below then change.
        auto root = std::make_shared<GameSockets::MatchRoot>(*baseline);
        auto& s = *root->state;
        std::vector<int> ids;
        std::vector<std::int64_t> xs, ys;
        std::vector<int> pocketed;
        // Starts with all fifteen object balls down and takes out those on the table. With balls 0
        // and 8, fourteen stay pocketed; the cue ball is not in this list, so erasing 0 changes
        // nothing.
        for (int id = 1; id <= 15; ++id) {
            pocketed.push_back(id);
        }
        for (const auto& [id, x, y] : on) {
            ids.push_back(id);
            xs.push_back(Raw(x));
            ys.push_back(Raw(y));
            pocketed.erase(std::remove(pocketed.begin(), pocketed.end(), id), pocketed.end());
        }
        s.onTableBalls = ids;
        s.ballPositionsX = xs;
        s.ballPositionsY = ys;
        s.pocketedBalls = pocketed;
        // The cue ball stands where the test puts it, so player 1 can shoot without placing it
        // first.
        s.ballInHand = false;
        // Any group but Open makes the table decided. Player 2 is then on stripes, whichever group
        // player 1 has.
        if (group != sim::ColorType::Open) {
            s.tableType = "Decided";
            s.p1Color = group;
            s.p2Color = sim::ColorType::Stripes;
        }
        auto& players = *root->players;
        // Keeps the profile of the baseline, or makes an empty one, so that there is something to
        // put the cue effect in.
        players[0].profile = players[0].profile.value_or(GameSockets::Profile{});
        players[0].profile->cueEffect = cueEffect;
        root->nowPlaying = 1;
        view = std::make_unique<CoreView>(GameMode::Offline, model, nullptr);
        // The game manager used for the ball views below comes out of this set-up, so it has to
        // run first.
        view->InitializeGame(root);
        views = engine::GameObject::Create("Balls");
        balls = std::make_unique<BallViewManager>(view->gameManager.get(), templ, views->GetTransform());
        balls->Initialize();
        view->ballViews = balls.get();
        // Kept for a test that has to hand the same match to a controller by itself.
        root_ = root;
    }
    // The ball views are brought up to date after the frame, so they show where that frame left
    // the balls.
    void ViewFrame() {
        Frame();
        balls->UpdateVisuals();
    }
    // Draws the state reached so far and compares it with the stored picture of that name, so the
    // number of frames run before it is part of each expected picture.
    void Look(const char* name) {
        frame->DrawFrame();
        enginetest::ExpectMatchesGolden(*renderer, std::string(POOL_SOURCE_DIR "/tests/match/visuals/golden/") + name,
                                        8, 60);
    }
    // The position is local to the parent. The scale leaves z at 1, and a higher order is drawn on
    // top.
    engine::SpriteRenderer* Mark(const std::string& name, engine::GameObject* parent, const char* sprite,
                                 engine::Vector3 at, float scale, int order) {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        go->GetTransform()->SetLocalPosition(at);
        go->GetTransform()->SetLocalScale({scale, scale, 1});
        auto* r = go->AddComponent<engine::SpriteRenderer>();
        r->sprite = markAtlas->GetSprite(sprite);
        r->sortingOrder = order;
        return r;
    }

    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    engine::Camera camera;
    std::shared_ptr<engine::SpriteAtlas> markAtlas;
    std::shared_ptr<app::AppState> state;
    // A plain pointer, like the one to the ball views below: game objects are taken down through
    // Destroy and not by this fixture's members.
    engine::GameObject* templ = nullptr;
    engine::GameObject* views = nullptr;
    std::unique_ptr<CoreView> view;
    std::unique_ptr<BallViewManager> balls;
    MatchRootPtr root_;
};

TEST_F(MatchVisualsGoldenTest, AFireTrailFollowsTheCueBallMidShot) {
    // The effect manager is in place before the match starts, so the trail can be made through it.
    engine::GameObject* effects = engine::ContentCatalogue::Shared().Instantiate("EffectManager");
    ASSERT_NE(effects, nullptr);
    Table({{0, -0.9f, -0.35f}, {1, 0.55f, 0.1f}, {9, 0.9f, 0.35f}, {8, 0.2f, -0.4f}, {3, -0.3f, 0.45f}},
          "INVENTORY_CUE_EFFECT_001");
    auto* controller = engine::GameObject::Create("CueShotEffectController")->AddComponent<CueShotEffectController>();
    // One frame between adding the controller and the match start gives the new component its own
    // start first.
    ViewFrame();
    controller->OnMatchStart(*root_);
    // Gives the trail time to be made; the two checks below then tell a missing trail from one
    // that is merely switched off.
    for (int i = 0; i < 12; ++i) {
        ViewFrame();
    }
    ASSERT_NE(controller->PlayerTrails().count(1), 0u);
    ASSERT_TRUE(controller->PlayerTrails().at(1)->ActiveSelf());
    // Towards the 1 ball, a firm stroke; 0.35 s later the ball is on its way with the flames behind it.
    view->Shoot(1.45f, 0.45f, 0.5f);
    // 21 frames at 60 a second make the 0.35 s.
    for (int i = 0; i < 21; ++i) {
        ViewFrame();
    }
    // The shot has to be still running, or the picture would show balls at rest and no trail in
    // motion.
    ASSERT_TRUE(view->gameManager->onShot);
    Look("trail_midshot.png");
    // The controller goes before the effect manager, so it is not left without it.
    engine::Object::Destroy(controller->GetGameObject());
    engine::Object::Destroy(effects);
}

// Adds to the table what the pocket call needs: waiting circles, called circles and the
// controller, with player 1 left on the eight ball.
class PocketCallGoldenTest : public MatchVisualsGoldenTest {
protected:
    void SetUp() override {
        MatchVisualsGoldenTest::SetUp();
        // Player 1 on the eight ball: the cue ball and the eight left.
        Table({{0, -0.7f, -0.1f}, {8, 0.35f, 0.3f}}, "", sim::ColorType::Black);
        // The markers as the table has them: a pocket circle on each pocket (in one group) and a called-pocket
        // circle each, shown once its pocket is called.
        engine::GameObject* tableObject = engine::GameObject::Create("Table");
        // One parent for all waiting circles, so that a test can switch them off together.
        group = engine::GameObject::Create("Pocket Circles", tableObject);
        const auto& pockets = view->gameManager->pocketPositions;
        for (size_t k = 0; k < pockets.size(); ++k) {
            const engine::Vector3 at{pockets[k].X().Float(), pockets[k].Y().Float(), 0};
            // Pockets from index 4 on get their circles at 0.8 of the size; both markers of a
            // pocket share the scale.
            const float scale = k >= 4 ? 0.8f : 1.0f;
            Mark("Pocket " + std::to_string(k), group, "pocket_marker", at, scale, TableSorting::PocketCircles);
            // One order above the waiting circles, so the called circle covers the one at the same
            // place.
            engine::SpriteRenderer* called = Mark("Called Pocket " + std::to_string(k), tableObject, "pocket_target",
                                                  at, scale, TableSorting::PocketCircles + 1);
            called->GetGameObject()->SetActive(false);
            // Pushed in pocket order, so targetCircles[k] belongs to pocket k; the called-pocket
            // test picks its circle by that index.
            model->targetCircles.emplace_back(called->GetGameObject());
        }
        model->allDecelerationCircles = group;
        engine::GameObject* go = engine::GameObject::Create("PocketSelectionVisualController");
        // Kept inactive while the component is added and its settings are loaded, and switched on
        // last, so the controller does not begin without them.
        go->SetActive(false);
        controller = go->AddComponent<PocketSelectionVisualController>();
        // The catalogue has to know the type before it can load the settings object below.
        PocketSelectionVisualSettings::RegisterContentType();
        auto settings =
            engine::ContentCatalogue::Shared().Load("PocketSelectionVisualSettings", engine::AssetType::Object);
        ASSERT_TRUE(settings && settings->Succeeded()) << settings->Error();
        controller->settings = settings->Result<PocketSelectionVisualSettings>();
        // The settings can load while their particle template is missing; this stops the set-up
        // before a picture is taken without particles.
        ASSERT_TRUE(controller->settings->particleTemplate.value);
        go->SetActive(true);
    }
    engine::GameObject* group = nullptr;
    PocketSelectionVisualController* controller = nullptr;
};

TEST_F(PocketCallGoldenTest, TheMarkersPulseAndRippleWhileThePocketIsWanted) {
    // 1.5 s: the pocket circles (markers 6 to 11, after the six called-pocket circles) pulse one after the other
    // and send out their first rings.
    for (int i = 0; i < 90; ++i) {
        ViewFrame();
    }
    // Tells a controller that is not running apart from a picture that has merely changed.
    ASSERT_TRUE(controller->IsActive());
    Look("pocket_call_waiting.png");
}

TEST_F(PocketCallGoldenTest, TheCalledPocketPopsGreenWithABurst) {
    // Half a second of waiting at 60 frames a second, so the call interrupts a running pulse as it
    // does in play.
    for (int i = 0; i < 30; ++i) {
        ViewFrame();
    }
    // The top middle pocket is called: the waiting circles go, the called one shows (as the table visuals do).
    const auto& pockets = view->gameManager->pocketPositions;
    // Found by position and not by a fixed index: the middle pockets lie within 0.1 of x = 0, and
    // a positive y picks the upper one.
    int top = 0;
    for (size_t k = 0; k < pockets.size(); ++k) {
        if (std::abs(pockets[k].X().Float()) < 0.1f && pockets[k].Y().Float() > 0) {
            top = static_cast<int>(k);
        }
    }
    // Written straight to the game manager; the controller takes notice of it during the frames
    // below.
    view->gameManager->declaredPocket = top;
    group->SetActive(false);
    model->targetCircles[static_cast<size_t>(top)]->SetActive(true);
    // Eight frames are about 0.13 s, so the picture catches the pop and the burst while they are
    // still going on.
    for (int i = 0; i < 8; ++i) {
        ViewFrame();
    }
    ASSERT_TRUE(controller->Confirmed());
    Look("pocket_call_called.png");
}

} // namespace
} // namespace match::testing
