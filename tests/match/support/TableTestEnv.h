#pragma once
// The match scene itself on the training table, headless: the shipped content, an offscreen screen of
// 1280 x 720, the real root view with every table module. A test (or a benchmark) lays out its own table and
// sets up on it.

#include "tests/foundation/TempFolder.h"

#include "app/routing/AppRouter.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Text.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "hud/match/MatchSceneHUD.h"
#include "match/aim/AimVisualizerModule.h"
#include "match/balls/BallViewManager.h"
#include "match/input/InputHandlerModule.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/table/PowerIndicatorController.h"
#include "match/table/SpinController.h"
#include "match/table/TableVisualsController.h"
#include "match/training/TrainingModeService.h"
#include "match/view/GameplayModel.h"
#include "match/view/InputState.h"
#include "match/view/PoolGameView.h"
#include "match/view/PoolGameplayScene.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixExtensions.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace match::testing {

// The scene, its world and its screen, for tests and benchmarks alike.
class TableSceneHost {
public:
    using Registry = Kavo::EventManager::Simulation;

    virtual ~TableSceneHost() = default;

    // Opens the scene in the training mode (or the offline match); an empty text, or what failed.
    std::string Open() {
        engine::Paths::SetPersistentDataPath(data.Path() / "data");
        engine::Paths::SetContentPath(std::filesystem::path(POOL_SOURCE_DIR) / "content");
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        engine::Random::InitState(1234);
        Tavrin::Network::Auth::Authenticator::Reset();
        MorvixExtensions::offset = 0;
        if (!engine::SdlSystem::InitVideo()) {
            return "no video";
        }
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::Input::SetScreenSize(1280, 720);
        if (!engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content")) {
            return "the content does not open";
        }
        baseline = LoadBaseline("Training");
        if (!baseline) {
            return "no training baseline";
        }
        if (std::string made = MakeScreen(); !made.empty()) {
            return made;
        }
        Registry::Clear();
        Registry::SingletonRegister<Kavo::Navigation::Routing::AppRouter>::instance() =
            std::make_shared<Kavo::Navigation::Routing::AppRouter>();
        state = std::make_shared<app::AppState>();
        state->SetGameProvider(std::make_shared<OfflineGameProvider>());
        Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        TrainingModeService::SetIsTrainingMode(Training());
        hud::RegisterMatchHUD();
        PoolGameplayScene::Register();
        if (!engine::SceneManager::LoadSceneNow(PoolGameplayScene::Name)) {
            return "the match scene does not load";
        }
        view = engine::GameObject::FindObjectOfType<PoolGameView>();
        model = view != nullptr ? view->GetGameplayModel() : nullptr;
        if (model == nullptr) {
            return "the match scene has no root view with a model";
        }
        camera = model->mainCamera;
        camera->SetViewport(1280, 720);
        TableFrame(); // the view starts and sets up on its mode's first match
        return {};
    }
    void Close() {
        frame.reset();
        engine::SceneManager::Reset();
        Registry::Clear();
        Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance().reset();
        engine::ContentCatalogue::Shared().Close();
        engine::Input::Reset();
        Tavrin::Network::Auth::Authenticator::Reset();
        engine::Paths::Reset();
    }
    // Which mode the scene opens in: the training table unless a test says otherwise.
    virtual bool Training() const { return true; }
    // The screen the frames are drawn to (a test may draw to a window instead); an empty text, or what failed.
    virtual std::string MakeScreen() {
        screen = std::make_unique<engine::OffscreenRenderer>(1280, 720);
        Show(*screen);
        return {};
    }
    void Show(engine::Renderer& on) {
        frame = std::make_unique<engine::MediaFrame>(app, on);
        frame->present = false;
        frame->clearColor = {0.1f, 0.11f, 0.14f, 1};
    }

    // A match on the training table with these balls (the cue ball first) and the local player to play.
    MatchRootPtr Layout(const std::vector<std::pair<int, std::pair<float, float>>>& balls, bool ballInHand = false) {
        MatchRootPtr root = MatchRootBuilder::BuildTrainingLayout(*baseline);
        auto& s = *root->state;
        std::vector<int> ids;
        std::vector<int64_t> xs, ys;
        for (const auto& [id, at] : balls) {
            ids.push_back(id);
            xs.push_back(MatchRootBuilder::F64Raw(at.first));
            ys.push_back(MatchRootBuilder::F64Raw(at.second));
        }
        s.onTableBalls = ids;
        s.ballPositionsX = xs;
        s.ballPositionsY = ys;
        s.pocketedBalls = std::vector<int>{};
        s.ballInHand = ballInHand;
        root->nowPlaying = (*root->players)[0].index;
        return root;
    }
    // A match with the local player on the eight ball and no pocket called yet.
    MatchRootPtr OnTheEightLayout() {
        MatchRootPtr root = Layout({{0, {-0.5f, 0.0f}}, {8, {0.6f, 0.2f}}});
        root->state->tableType = "Decided";
        root->state->p1Color = sim::ColorType::Black;
        root->state->p2Color = sim::ColorType::Stripes;
        root->state->declaredPocket = -1;
        return root;
    }
    // Sets the scene up on this match, as a re-rack does, and runs a frame.
    void Play(MatchRootPtr root) {
        view->InitializeGame(std::move(root));
        TableFrame();
    }
    // One frame of the match scene, and the event queue the app root ticks once per frame.
    void TableFrame(double dt = 1.0 / 60.0) {
        app.Step(dt);
        Registry::Tick();
    }
    // Table units to screen pixels (origin bottom-left).
    engine::Vector2 ToScreen(engine::Vector2 world) {
        const engine::gfx::Vec2 s = camera->WorldToScreen({world.x, world.y, 0});
        return {s.x, s.y};
    }
    engine::Vector2 CueBall() { return {Table().cueBall->Position.X().Float(), Table().cueBall->Position.Y().Float()}; }
    std::string ToastText() { return model->toastText ? model->toastText->GetText() : std::string(); }

    sim::PoolGameManager& Table() { return *view->GameManager(); }
    InputState& State() { return *view->GetInputState(); }
    InputHandlerModule& In() { return *view->GetInputHandler(); }
    AimVisualizerModule& Aim() { return *view->GetAimVisualizer(); }
    TableVisualsController& Visuals() { return *view->GetTableVisuals(); }
    PowerIndicatorController& Power() { return *view->GetPowerIndicator(); }
    SpinController& Spin() { return *view->GetSpinController(); }

    foundation::testing::TempFolder data;
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    std::unique_ptr<engine::Renderer> screen;
    std::unique_ptr<engine::MediaFrame> frame;
    engine::Camera* camera = nullptr;
    std::optional<GameSockets::MatchRoot> baseline;
    std::shared_ptr<app::AppState> state;
    PoolGameView* view = nullptr;
    GameplayModel* model = nullptr;
};

class TableTestEnv : public ::testing::Test, public TableSceneHost {
protected:
    void SetUp() override { ASSERT_EQ(Open(), ""); }
    void TearDown() override { Close(); }
};

} // namespace match::testing
