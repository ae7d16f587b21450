// The match scene headless: set-up in every mode, the frame, the turn flow, the ends of a match, the socket's
// pushes through a provider fake, watching, and the turn clocks.
#include "tests/foundation/TempFolder.h"
#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TableCheck.h"
#include "tests/match/support/TwoPeerHarness.h"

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
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/ui/UIController.h"
#include "hud/match/HUDManager.h"
#include "hud/match/MatchSceneHUD.h"
#include "hud/match/TutorialHUDManager.h"
#include "hud/tutorialcompletion/TutorialCompletionPopup.h"
#include "match/tutorial/ITutorialService.h"
#include "match/view/OnGamesRedTimer.h"
#include "match/tutorial/TutorialModeService.h"
#include "engine/ui/WorldRenderers.h"
#include "hud/tutorialhints/FingerGestureHint.h"
#include "hud/tutorialhints/FingerHintCoordinator.h"
#include "match/aim/TutorialTrajectoryHint.h"
#include "match/balls/BallView.h"
#include "match/balls/BallViewManager.h"
#include "match/layouts/MatchRootBuilder.h"
#include "match/modes/Baseline.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/GameSyncModule.h"
#include "match/view/GameplayModel.h"
#include "match/view/InputState.h"
#include "match/view/NetworkSyncModule.h"
#include "match/view/PlayerIconVisualizerUI.h"
#include "match/view/PoolGameView.h"
#include "match/view/PoolGameplayScene.h"
#include "match/view/TimerManager.h"
#include "net/auth/Authenticator.h"
#include "net/socket/MorvixExtensions.h"
#include "sim/game/LiveOrder.h"
#include "sim/game/PoolGameManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace match::testing {
namespace {

using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;

// Runs the match scene without a window and checks what a match does from set-up to exit. A test
// prepares its conditions first (a game provider in the app state, a preference, a signed-in
// user), then Load publishes the app state in the route context, loads the scene and runs the
// first frame, in which the view picks its mode. After that the test drives input, provider events
// or the manual clock, steps frames, and reads the view, the model, the router, the log and the
// journal of events. Fixtures further down add a running online match or a table loaded in set-up;
// the last one polls the clocks without the scene.
class SceneTest : public ::testing::Test {
protected:
    // Much of what the scene reads is global, so each test starts by replacing it: paths and
    // preferences go to a temporary folder, the server clock offset to 0, the route context to
    // empty and the router to a new one whose navigation count starts at 0. The fixed random seed
    // makes runs repeatable.
    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path() / "data");
        engine::Paths::SetContentPath(std::filesystem::path(POOL_SOURCE_DIR) / "content");
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        engine::Random::InitState(77);
        Tavrin::Network::Auth::Authenticator::Reset();
        app::AppState::SetSignedInCheck([] { return true; });
        MorvixExtensions::offset = 0;
        Registry::SingletonRegister<RouteContext>::instance().reset();
        Registry::SingletonRegister<AppRouter>::instance() = std::make_shared<AppRouter>();
        state = std::make_shared<app::AppState>();
        // These two events belong to the class and not to a view, so the handlers must be removed
        // by id in TearDown; they capture this and would otherwise outlive the test object.
        started = PoolGameView::OnMatchStarted.Subscribe(
            [this](const std::string& table, const std::string& kind) { journal.push_back("started " + table + " " + kind); });
        finished = PoolGameView::OnMatchFinished.Subscribe(
            [this](bool won, const std::string& cause, const std::string& table, const std::string& kind) {
                journal.push_back(std::string("finished ") + (won ? "won " : "lost ") + cause + " " + table + " " +
                                  kind);
            });
        hud::RegisterMatchHUD();
        PoolGameplayScene::Register();
    }
    void TearDown() override {
        PoolGameView::OnMatchStarted.Unsubscribe(started);
        PoolGameView::OnMatchFinished.Unsubscribe(finished);
        // The scene is taken down while the registry, the route context and the signed-in user are
        // still in place, and those are cleared only afterwards.
        engine::SceneManager::Reset();
        Registry::Clear();
        Registry::SingletonRegister<RouteContext>::instance().reset();
        Tavrin::Network::Auth::Authenticator::Reset();
        app::AppState::SetSignedInCheck(nullptr);
        engine::Paths::Reset();
    }

    // The experience points decide the mode when no provider is set: a user with 0 is sent into
    // the tutorial, while the online tests sign in with 50 to stay out of it.
    void SignIn(const std::string& id, bool newUser) {
        Tavrin::Network::Api::UserDataModel account;
        account.user.emplace();
        account.user->id = id;
        account.stats.emplace();
        account.stats->xp = newUser ? 0 : 50;
        Tavrin::Network::Auth::Authenticator::SetUser(std::make_shared<Tavrin::Network::Models::User>(&account));
    }
    // Loads the scene with the test's app state and runs its first frame (the view starts and sets up).
    void Load() {
        // The view reads its app state from this route context during set-up. Whatever a test
        // wants the set-up to see must therefore be ready before Load is called, because the frame
        // at the end of Load already uses it.
        Registry::SingletonRegister<RouteContext>::instance() =
            std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        // The ASSERT macros return from the function they stand in, which is why Load has to
        // return void.
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(PoolGameplayScene::Name));
        view = engine::GameObject::FindObjectOfType<PoolGameView>();
        ASSERT_NE(view, nullptr);
        model = view->GetGameplayModel();
        ASSERT_NE(model, nullptr);
        // Subscribed between loading and the first frame: the view exists by now but has not set
        // up its table, so the journal also catches the first game start.
        view->OnGameStart.Subscribe([this](const GameSockets::MatchRoot&) { journal.push_back("game start"); });
        view->OnGameOver.Subscribe([this](bool won) { journal.push_back(won ? "game over won" : "game over lost"); });
        Frame();
    }
    // A frame, and the event queue the app root ticks once per frame.
    void Frame(double seconds = 1.0 / 60.0) {
        // The queue is ticked after the step, so events that the step put in it are handled before
        // the test looks at the result.
        app.Step(seconds);
        Registry::Tick();
    }
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more at the end, so one met by the last frame still counts. It is called repeatedly and
    // should change nothing. The default limit of 6000 frames is 100 seconds of play.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 6000) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frame();
        }
        return done();
    }
    void RunFor(double seconds) {
        // The small margin absorbs the rounding of the summed steps, which could otherwise add a
        // frame: 0.1 s is meant to be 6 frames and 0.15 s to be 9.
        for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) {
            Frame();
        }
    }
    AppRouter& Router() { return *Registry::SingletonRegister<AppRouter>::instance(); }
    // Valid only once a table is set up, since a watcher has no game manager before the first
    // reply. A training re-rack replaces the manager, so call this again instead of keeping the
    // reference.
    sim::PoolGameManager& Table() { return *view->GameManager(); }
    // A decided table: player 1 on the eight ball, only the cue ball and the eight left.
    MatchRootPtr OnTheEight(int shotNumber, int declaredPocket, std::int64_t& aimX, std::int64_t& aimY) {
        auto baseline = LoadBaseline("test");
        auto root = std::make_shared<GameSockets::MatchRoot>(*baseline);
        // Straight up into the top side pocket.
        sim::PoolGameManager probe("Offline");
        float px = 0;
        for (const sim::F64Vec3& p : probe.pocketPositions) {
            // Picks the pocket near the middle of the table's length (x within 0.1 of 0) on the
            // upper side (y above 0). Taking its real x puts the cue ball, the eight and the
            // pocket on one vertical line.
            if (std::abs(p.X().Float()) < 0.1f && p.Y().Float() > 0) {
                px = p.X().Float();
            }
        }
        const engine::Vector2 eight{px, 0.3f};
        const engine::Vector2 cue{px, 0.0f};
        // The aim goes back to the caller as raw fixed-point numbers, here straight up (0, 1); the
        // caller turns them into floats again for the input state.
        aimX = 0;
        aimY = R(1.0f);
        GameSockets::PoolState& s = *root->state;
        // The ball list and the two position lists run in parallel: entry 0 is the cue ball at y
        // 0.0 and entry 1 the eight at y 0.3. A ball added to one list needs an entry in the
        // others.
        s.onTableBalls = std::vector<int>{0, 8};
        s.ballPositionsX = std::vector<std::int64_t>{R(cue.x), R(eight.x)};
        s.ballPositionsY = std::vector<std::int64_t>{R(cue.y), R(eight.y)};
        // Together with the two balls on the table this list names each ball from 0 to 15 exactly
        // once (14 pocketed plus 2). Keep it so when changing which balls are left.
        s.pocketedBalls = std::vector<int>{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
        s.tableType = "Decided";
        s.p1Color = sim::ColorType::Black;
        s.p2Color = sim::ColorType::Stripes;
        s.shotNumber = shotNumber;
        s.declaredPocket = declaredPocket;
        s.ballInHand = false;
        // Player 1 is the local player in an offline match, so the prepared shot is the test's own
        // to play.
        root->nowPlaying = 1;
        return root;
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed last,
    // after the application and the log. The clock stands before the application because the
    // application is built with its address.
    foundation::testing::TempFolder data;
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    std::shared_ptr<app::AppState> state;
    // Both point into the loaded scene, which owns them. They are null before Load, are set again
    // by each Load, and must not be used after the scene manager is reset.
    PoolGameView* view = nullptr;
    GameplayModel* model = nullptr;
    std::vector<std::string> journal;
    engine::HandlerId started = 0, finished = 0;
};

// ---- Set-up in each mode ----------------------------------------------------------------------------------------

TEST_F(SceneTest, OfflineSetsUpFromTheBaselineInOrder) {
    // The type of the provider alone selects offline mode; nobody is signed in here. The journal
    // then fixes the order of the two start events: first the one of the class with table and
    // kind, then the view's own.
    state->SetGameProvider(std::make_shared<OfflineGameProvider>());
    Load();
    ASSERT_NE(view->GameManager(), nullptr);
    EXPECT_EQ(view->CurrentMode(), GameMode::Offline);
    EXPECT_EQ(model->myServerIndex, 1);
    EXPECT_EQ(model->gameManager, view->GameManager());
    EXPECT_EQ(view->UserId(), "local-player");
    EXPECT_EQ(view->MatchId(), "offline-match");
    EXPECT_EQ(model->hudManager->Initializations(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"started TABLE_OFFLINE_BOT Bot", "game start"}));
    EXPECT_EQ(engine::Prefs::GetInt("Analytics_MatchCount", 0), 1);
    // The opening break is the local player's, with the cue ball in hand; the clock runs on the first icon.
    EXPECT_TRUE(view->IsMyTurn());
    EXPECT_TRUE(Table().ballInHand);
    EXPECT_TRUE(model->player1Icon->run);
    EXPECT_FALSE(model->player2Icon->run);
    // Load has already run a frame of about 0.017 s, so the bar may stand just below 30; the
    // tolerance leaves room for that.
    EXPECT_NEAR(model->player1Icon->currentGreenTime, 30.0f, 0.05f);
    EXPECT_FALSE(view->CheckForInputLock());
    EXPECT_EQ(view->inputLockReason, "");
    // The ball-in-hand cursor shows one frame later, at the end of the frame.
    EXPECT_TRUE(model->ballInHandCursor->ActiveSelf());
    EXPECT_EQ(view->GetInputState()->AimDirection, (engine::Vector2{1.0f, 0.0f}));
}

TEST_F(SceneTest, AFrameBeforeAnySetUpOnlySizesTheCamera) {
    // Online with nothing running and no provider: the spectator path, which requests nothing.
    Load();
    EXPECT_EQ(view->CurrentMode(), GameMode::Online);
    EXPECT_EQ(view->GameManager(), nullptr);
    EXPECT_FALSE(model->myServerIndex.has_value());
    EXPECT_TRUE(view->CheckForInputLock());
    // The new viewport has no effect until the next frame sizes the camera. A square one must end
    // at half of 4.233333 and a 3:1 one at half of 2.032, so the size follows the viewport's shape
    // even with no table set up.
    model->vc->SetViewport(1000, 1000);
    Frame();
    EXPECT_FLOAT_EQ(model->vc->orthographicSize, 4.233333f * 0.5f);
    model->vc->SetViewport(3000, 1000);
    Frame();
    EXPECT_FLOAT_EQ(model->vc->orthographicSize, 2.032f * 0.5f);
}

// Training is chosen by a preference, with no provider and no user. The test replaces the table in
// the middle of a match and then gives anything left over from the first set-up time to show
// itself.
TEST_F(SceneTest, TrainingReRacksAndNoOldRoutineResumes) {
    engine::Prefs::SetInt("IsTrainingMode", 1);
    Load();
    ASSERT_EQ(view->CurrentMode(), GameMode::Training);
    EXPECT_EQ(Table().balls.size(), 6u);
    // Down to the cue ball: the next shot's end racks a fresh training table.
    sim::PoolGameManager* old = view->GameManager();
    std::erase_if(old->balls, [](sim::PoolBall* b) { return b->Id != 0; });
    view->GetInputState()->AimDirection = {-1.0f, 0.0f};
    view->GetInputState()->Power = 0.3f;
    view->StrikeShot(true);
    ASSERT_TRUE(RunUntil([&] { return view->GameManager() != old; }));
    EXPECT_TRUE(log.Contains("🎯 All balls pocketed in Training! Resetting table..."));
    // A second more than needed, so that a routine of the old table that was still waiting would
    // have time to act. Six balls and exactly two pairs of start events show that none did.
    RunFor(1.0);
    EXPECT_EQ(Table().balls.size(), 6u);
    EXPECT_EQ(journal, (std::vector<std::string>{"started TABLE_OFFLINE_BOT Bot", "game start",
                                                 "started TABLE_OFFLINE_BOT Bot", "game start"}));
    EXPECT_EQ(engine::Prefs::GetInt("Analytics_MatchCount", 0), 2);
    // The old referee's answer and its pause were freed with their set-up: nothing was acknowledged.
    EXPECT_FALSE(log.Contains("Move Ack received correctly"));
}

// Runs without the content catalogue, so the completion popup has no page to show. Asking for it
// must then log a warning and leave for the menu, which the router counts as one navigation.
TEST_F(SceneTest, TutorialSetsUpTheStepWithItsHud) {
    SignIn("p1", true);
    Load();
    ASSERT_EQ(view->CurrentMode(), GameMode::Tutorial);
    ASSERT_NE(view->TutorialService(), nullptr);
    EXPECT_EQ(view->TutorialService()->CurrentStep(), hud::TutorialStep::Shot1_Straight);
    EXPECT_EQ(Table().balls.size(), 2u);
    EXPECT_TRUE(log.Contains("🎓 Tutorial Mode Activated!"));
    EXPECT_TRUE(log.Contains("[TutorialHUDManager] bound to the tutorial service"));
    // No turn-end hooks: the tutorial service drives the turns.
    view->ShowTutorialCompletionPopup();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[PoolGameView] TutorialCompletionPopup not registered in "
                                                        "UIController — falling back to BackToMenu."));
    EXPECT_EQ(Router().NavigationCount(), 1);
}

// With the page in the catalogue the completion popup comes up over the tutorial HUD with a row per basic shot;
// its pro button starts the pro phase on the table, and after the pro shots its way into the game leaves the scene.
TEST_F(SceneTest, TheCompletionPopupShowsOverTheTutorialHudAndLeadsOn) {
    ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
    // The catalogue finishes its loads only when updated, so it is tied to the frame's input poll.
    // This must be in place before the popup is requested, or waiting for it would run out of
    // frames.
    const engine::HandlerId loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
    Zolt::UI::Controller::RegisterPageComponents();
    Zolt::UI::Controller::UIController::uiFactory();
    engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
    SignIn("p1", true);
    Load();
    hud::ITutorialService& service = *view->TutorialService();
    // The five steps match the five rows the popup must list; with fewer calls the basic phase
    // would still be running and no popup would come.
    for (int i = 0; i < 5; ++i) {
        service.NextStep(); // the fifth Next ends the basic phase with the popup
    }
    // Asks for the current window afresh on each call, because the popup opens and closes over
    // several frames. The cast gives null when there is no window or when it is of another type,
    // so null stands for both.
    const auto popup = [] {
        return dynamic_cast<hud::TutorialCompletionPopup*>(Zolt::UI::Controller::UIController::CurrentWindow());
    };
    ASSERT_TRUE(RunUntil([&] { return popup() != nullptr; }, 600));
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "TutorialCompletionPopup not registered"));
    EXPECT_EQ(popup()->ShotRows().size(), 5u);
    const auto* hudCanvas =
        dynamic_cast<hud::TutorialHUDManager*>(service.HUD())->GetGameObject()->GetComponentInParent<engine::Canvas>(true);
    ASSERT_NE(hudCanvas, nullptr);
    EXPECT_GT(popup()->GetCanvas()->sortingOrder, hudCanvas->sortingOrder) << "the HUD's buttons over the popup";
    RunFor(2.5); // the medal reveal, then the buttons take presses
    ASSERT_TRUE(popup()->secondaryButton->Interactable());
    popup()->secondaryButton->onClick.Invoke();
    // The pro phase must start on the same table: the popup closes, the step moves on to the first
    // pro shot, and the router has still counted no navigation.
    ASSERT_TRUE(RunUntil([&] { return popup() == nullptr; }, 600));
    EXPECT_EQ(service.CurrentStep(), hud::TutorialStep::Pro_Shot6_Bank);
    EXPECT_EQ(Router().NavigationCount(), 0);

    // The pro phase has four steps, so the fourth call brings the popup back, this time with four
    // pro rows and without the button that led here.
    for (int i = 0; i < 4; ++i) {
        service.NextStep();
    }
    ASSERT_TRUE(RunUntil([&] { return popup() != nullptr; }, 600));
    EXPECT_EQ(popup()->ProShotRows().size(), 4u);
    EXPECT_FALSE(popup()->secondaryButton->GetGameObject()->ActiveSelf()) << "no pro button after the pro shots";
    RunFor(2.5);
    popup()->primaryButton->onClick.Invoke();
    EXPECT_TRUE(RunUntil([&] { return Router().NavigationCount() == 1; }, 600));
    // The catalogue is shared by the whole process, and other tests here rely on running without
    // content, so both the update hook and the catalogue are undone at the end.
    app.InputPoll.Unsubscribe(loads);
    engine::ContentCatalogue::Shared().Close();
}

TEST_F(SceneTest, ATutorialLayoutReloadDrawsTheBallsOfTheNewLayout) {
    SignIn("p1", true);
    Load();
    ASSERT_EQ(view->CurrentMode(), GameMode::Tutorial);
    auto baseline = LoadBaseline("test");
    ASSERT_TRUE(baseline);
    // Swaps the layout on the running tutorial table without loading the scene again, so views of
    // the first layout's balls exist and have to disappear.
    view->ReloadTableLayout(MatchRootBuilder::BuildTutorialLayout(hud::TutorialStep::Pro_Shot8_Kiss, *baseline));
    Frame();
    const BallViewManager& views = *view->GetBallViewManager();
    std::vector<int> ids;
    for (const auto& [id, ballView] : views.BallViews()) {
        ids.push_back(id);
    }
    // The whole list is compared, in order, so a view left from the old layout fails the test just
    // as a missing one does.
    EXPECT_EQ(ids, (std::vector<int>{0, 4, 8, 9})) << "one view per ball of the new layout, none of the old";
    for (const sim::PoolBall* ball : Table().balls) {
        const BallView* ballView = views.Find(ball->Id);
        ASSERT_NE(ballView, nullptr) << ball->Id;
        // Count and ids alone would pass with views left at the old places, so each view is also
        // held against its ball, within 1e-4 for the step from fixed-point to float.
        const engine::Vector3 at = ballView->GetTransform()->Position();
        EXPECT_NEAR(at.x, ball->Position.X().Float(), 1e-4f) << ball->Id;
        EXPECT_NEAR(at.y, ball->Position.Y().Float(), 1e-4f) << ball->Id;
    }
}

// Records what the aiming aid asks of the tutorial's hint.
class RecordingHint : public TutorialTrajectoryHint {
public:
    // Holds a reference to the caller's list and not a copy, so that the test can read the calls
    // after the scene has taken ownership of the hint.
    explicit RecordingHint(std::vector<std::string>& calls) : calls(calls) {}
    // The overrides left empty are calls the scene makes on its own while running; recording them
    // would bury the on and off switches the test compares.
    void RefreshConfigs(const GameplayModel&) override {}
    void SetEnabled(hud::TutorialStep step, bool enabled) override {
        calls.push_back(std::string(hud::ToString(step)) + (enabled ? " on" : " off"));
    }
    void Update(hud::TutorialStep, const sim::PoolGameManager&, engine::Vector2) override {}
    void Hide() override {}
    std::vector<std::string>& calls;
};

TEST_F(SceneTest, TheTutorialHintIsSwitchedThroughTheAimingAid) {
    std::vector<std::string> calls;
    // Installed before Load, because the scene asks the factory for its hint while building the
    // table. The factory is a global that would carry over into later tests.
    TutorialTrajectoryHint::Factory() = [&calls](engine::Transform*, GameplayModel&) {
        return std::make_unique<RecordingHint>(calls);
    };
    // Removes the factory however the test ends, even when an ASSERT returns early. It is declared
    // after the list that the factory captures by reference, so it is destroyed first and the
    // factory never outlasts the list.
    struct Uninstall {
        ~Uninstall() { TutorialTrajectoryHint::Factory() = nullptr; }
    } uninstall;
    SignIn("p1", true);
    Load();
    ASSERT_EQ(view->CurrentMode(), GameMode::Tutorial);
    view->SetTutorialTrajectoryHintEnabled(hud::TutorialStep::Shot2_Cut30, false);
    view->SetTutorialTrajectoryHintEnabled(hud::TutorialStep::Shot1_Straight, true);
    EXPECT_EQ(calls, (std::vector<std::string>{std::string(hud::ToString(hud::TutorialStep::Shot2_Cut30)) + " off",
                                               std::string(hud::ToString(hud::TutorialStep::Shot1_Straight)) + " on"}));
}

TEST_F(SceneTest, TutorialStepOneDrawsTheIdealShotGreenWhenAimedAlongIt) {
    SignIn("p1", true);
    Load();
    ASSERT_EQ(view->CurrentMode(), GameMode::Tutorial);
    engine::GameObject* hint = model->GetGameObject()->FindDescendant("TutorialTrajectoryHint");
    ASSERT_NE(hint, nullptr);
    engine::GameObject* cueLine = hint->FindDescendant("CueToGhostLine");
    engine::GameObject* ghost = hint->FindDescendant("GhostBall");
    ASSERT_TRUE(cueLine && ghost);
    // Aiming straight up is off the ideal line here; it draws the hint once in its normal colour
    // and lays out the lines that the next steps read.
    view->GetInputState()->AimDirection = {0, 1};
    view->VisualizeAim();
    ASSERT_TRUE(hint->ActiveSelf());
    const auto* line = cueLine->GetComponent<engine::LineShape>();
    const auto* ring = ghost->GetComponent<engine::DiscShape>();
    // Copied by value, because the second VisualizeAim recolours the same ring and a reference
    // would compare the new colour with itself.
    const engine::Color blue = ring->color;
    // The ideal direction is taken from the line the hint drew, end minus start, so the test needs
    // no knowledge of where the layout puts its balls.
    const engine::Vector2 ideal{line->end.x - line->start.x, line->end.y - line->start.y};
    view->GetInputState()->AimDirection = ideal.Normalized();
    view->GetInputState()->PreciseAngle = 0;
    view->VisualizeAim();
    EXPECT_GT(ring->color.g, blue.g) << "green once aimed along the ideal line";
    EXPECT_LT(ring->color.b, blue.b);
}

TEST_F(SceneTest, TutorialStepOneShowsTheDragFingerUntilThePlayerAims) {
    SignIn("p1", true);
    Load();
    ASSERT_EQ(view->CurrentMode(), GameMode::Tutorial);
    auto* fingers = engine::GameObject::FindObjectOfType<hud::FingerGestureHint>();
    ASSERT_NE(fingers, nullptr);
    auto* coordinator = engine::GameObject::FindObjectOfType<hud::FingerHintCoordinator>();
    ASSERT_NE(coordinator, nullptr);
    // This scene runs without the content: the sequence comes in as an edit of the settings.
    auto settings = std::make_shared<hud::FingerGestureHintSettings>();
    // The test keeps its share of the settings and fills them after the coordinator is
    // initialised, as an edit during play would.
    coordinator->settings = settings;
    coordinator->Initialize(view->TutorialService(), model);
    settings->stepSequences = {{hud::TutorialStep::Shot1_Straight,
                                {{hud::FingerGestureHint::GestureType::TableDragUp,
                                  hud::FingerGestureHintSettings::AdvanceMode::OnInteractEnd, 0}}}};
    // Assigning the sequence tells nobody; raising this event is what makes the coordinator read
    // the settings again.
    settings->OnSettingsChanged.Invoke();
    // The finger depends on the input mode at the next frame: with none it shows the gesture, and
    // as soon as the mode is aiming it has to go.
    view->GetInputState()->Mode = InputMode::None;
    Frame();
    EXPECT_EQ(fingers->ActiveGesture(), hud::FingerGestureHint::GestureType::TableDragUp);
    view->GetInputState()->Mode = InputMode::Aiming;
    Frame();
    EXPECT_EQ(fingers->ActiveGesture(), hud::FingerGestureHint::GestureType::None) << "hidden while the player drags";
}

// ---- Offline end ------------------------------------------------------------------------------------------------

TEST_F(SceneTest, AnOfflineMatchEndsByTheRulesOnce) {
    struct Case {
        int declaredPocket; // -1: none called; the other pockets make the black a loss
        bool won;
    };
    // Both rounds play the same straight shot into the same pocket; only the called pocket
    // differs. With none called the black wins, with pocket 0 called it falls in another one and
    // loses.
    for (const Case& c : {Case{-1, true}, Case{0, false}}) {
        SCOPED_TRACE(c.won ? "win" : "loss");
        journal.clear();
        state = std::make_shared<app::AppState>();
        state->SetGameProvider(std::make_shared<OfflineGameProvider>());
        Load();
        std::int64_t ax = 0, ay = 0;
        // The prepared state goes in by the way used for states from a provider. The short run
        // after it lets it take effect, and the count of two balls confirms that it did.
        view->MatchStateProxy(OnTheEight(9, c.declaredPocket, ax, ay));
        RunFor(0.1);
        ASSERT_EQ(Table().balls.size(), 2u);
        journal.clear();
        // The router lives as long as the test and counts on through both rounds, so the check is
        // on the increase and not on the total.
        const int before = Router().NavigationCount();
        view->GetInputState()->AimDirection = {sim::F64(ax).Float(), sim::F64(ay).Float()};
        view->GetInputState()->Power = 0.5f;
        view->StrikeShot(true);
        RunFor(12.0); // well past the clocks' polling
        const std::string cause = c.won ? "WINNER" : "TURN_TIMEOUT";
        EXPECT_EQ(journal, (std::vector<std::string>{std::string("finished ") + (c.won ? "won " : "lost ") + cause +
                                                         " TABLE_OFFLINE_BOT Bot",
                                                     c.won ? "game over won" : "game over lost"}));
        EXPECT_EQ(Router().NavigationCount(), before + 1) << "one way out of the scene";
        EXPECT_TRUE(view->gameEndedOffline);
        EXPECT_TRUE(log.Contains(std::string("🎉 OFFLINE GAME END - ") + (c.won ? "YOU WIN!" : "YOU LOSE!")));
        // Takes this round's scene down so that the next Load starts from nothing; view and model
        // point nowhere until then.
        engine::SceneManager::Reset();
    }
}

TEST_F(SceneTest, AnOfflineTurnThatRunsOutEndsTheMatchOnce) {
    state->SetGameProvider(std::make_shared<OfflineGameProvider>());
    Load();
    clock.SetUtcUnixMs(clock.UtcUnixMs() + 200000); // far past the turn and the extra time
    // The clocks ask for a state 5 s after the green bar is empty, so 8 s of frames are enough to
    // see the match end. The longer run afterwards spans further polls, and none may end it a
    // second time.
    ASSERT_TRUE(RunUntil([&] { return Router().NavigationCount() == 1; }, 60 * 8));
    EXPECT_TRUE(view->matchEndHandled);
    EXPECT_TRUE(log.Contains("<color=yellow>--------- Match Timeout In Your Turn, Try To Get One Match State"));
    RunFor(12.0);
    EXPECT_EQ(Router().NavigationCount(), 1);
    EXPECT_EQ(Router().LastIntentId(), "return_to_lobby"); // left without a result; the tutorial is marked done
}

// ---- Toasts ------------------------------------------------------------------------------------------------------

TEST_F(SceneTest, AFoulToastsTheOpponentsBallInHandAndToastsQueue) {
    state->SetGameProvider(std::make_shared<OfflineGameProvider>());
    Load();
    // A break that touches nothing is a foul: the opponent has ball in hand.
    view->GetInputState()->AimDirection = {-1.0f, 0.0f};
    view->GetInputState()->Power = 0.2f;
    view->StrikeShot(true);
    ASSERT_TRUE(RunUntil([&] { return !Table().onShot; }));
    ASSERT_TRUE(Table().ballInHand);
    // The balls have just stopped and no toast may show yet. The 0.15 s that follow are 9 frames,
    // just past the delay of 100 ms.
    EXPECT_FALSE(model->toastObject->ActiveSelf());
    RunFor(0.15);
    ASSERT_TRUE(model->toastObject->ActiveSelf()) << "100 ms after the balls stop";
    EXPECT_EQ(model->toastText->GetText(), "خطا! توپ دست حریف");
    view->ShowToast("second");
    // A toast stays for about 5 s. The first came up 0.1 s after the balls stopped, so at 0.15 +
    // 4.5 = 4.65 s it still stands, and at 5.25 s the queued one has taken its place. Another 5.1
    // s see that one gone too.
    RunFor(4.5);
    EXPECT_EQ(model->toastText->GetText(), "خطا! توپ دست حریف");
    RunFor(0.6);
    EXPECT_EQ(model->toastText->GetText(), "second") << "the second shows after the first hides";
    RunFor(5.1);
    EXPECT_FALSE(model->toastObject->ActiveSelf());
}

TEST_F(SceneTest, ToastsRequestedTogetherShowOneAfterTheOther) {
    state->SetGameProvider(std::make_shared<OfflineGameProvider>());
    Load();
    std::vector<std::string> shown;
    int hidden = 0;
    view->OnNotics.Subscribe([&] { ++hidden; });
    view->ShowToast("first");
    view->ShowToast("second");
    view->ShowToast("third");
    // Three toasts of about 5 s each need a little over 15 s, hence 16 s of frames.
    for (int frame = 0; frame < 60 * 16; ++frame) {
        Frame();
        const std::string text = model->toastObject->ActiveSelf() ? model->toastText->GetText() : "";
        // Notes a text only when it differs from the last one noted, so a toast that stands for
        // hundreds of frames gives one entry. A toast that came back after another would be listed
        // again and fail the comparison.
        if (!text.empty() && (shown.empty() || shown.back() != text)) {
            shown.push_back(text);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(hidden, 3);
}

// ---- Online through a provider fake -------------------------------------------------------------------------------

class OnlineSceneTest : public SceneTest {
protected:
    // A running match of "p1" (index 1) against "p2", as the socket's match channel holds it.
    // Nobody is signed in when `signedIn` is empty.
    void StartOnline(const std::string& signedIn = "p1", const std::string& firstId = "p1") {
        // The default user is the match's first player and so plays it. Any other id makes the
        // view a watcher, and an empty one leaves nobody signed in.
        if (!signedIn.empty()) {
            SignIn(signedIn, false);
        }
        auto baseline = LoadBaseline("test");
        // Works on a copy of the baseline. The fields are filled in before the match goes into the
        // provider's channel and before Load, since the view decides between playing and watching
        // from that channel during set-up.
        running = std::make_shared<GameSockets::MatchRoot>(*baseline);
        running->matchId = "m-42";
        running->gameTypeTable = "TABLE_02";
        (*running->players)[0].id = firstId;
        (*running->players)[1].id = "p2";
        (*running->players)[1].isBot = false;
        // Both times are the test clock's present, so the turn begins with full bars and no late
        // seconds.
        running->turnStartedAt = clock.UtcUnixMs();
        running->updatedAt = clock.UtcUnixMs();
        link = std::make_shared<PeerLink>();
        link->GetMatch()->LastStartedMatch = *running;
        state->SetGameProvider(link);
        Load();
    }
    std::shared_ptr<PeerLink> link;
    MatchRootPtr running;
};

TEST_F(OnlineSceneTest, SetsUpTheRunningMatchAndReportsThePage) {
    StartOnline();
    ASSERT_EQ(view->CurrentMode(), GameMode::Online);
    ASSERT_NE(view->GetNetworkSyncModule(), nullptr);
    // The page's argument is sent as JSON, so the match id carries its own quotation marks.
    EXPECT_EQ(link->View()->pages, (std::vector<std::pair<std::string, std::string>>{{"match", "\"m-42\""}}));
    EXPECT_EQ(view->UserId(), "p1");
    EXPECT_EQ(model->myServerIndex, 1);
    // The kind is Player because the second player is marked as no bot; the offline tests get Bot
    // in the same place.
    EXPECT_EQ(journal, (std::vector<std::string>{"started TABLE_02 Player", "game start"}));
}

TEST_F(OnlineSceneTest, APlayedPushIsReconciledAndResetsThePolling) {
    StartOnline();
    // Plays the shot on a table of its own that starts from the same match, which gives the state
    // a server would push. The view receives only the result and has to play the missing shot
    // itself.
    ServerTable server(running);
    GameSockets::PoolShot shot;
    shot.cueBallX = -2727304232;
    shot.shotDirectionX = R(6.4f);
    shot.shotDirectionY = R(0.1f);
    shot.shotNumber = 1;
    MatchRootPtr played = server.Play(shot);
    // With no news the wait grows by the time passed, to about 2 s. The push must bring it back
    // near 0 at once, with no frame in between.
    RunFor(2.0);
    EXPECT_GT(view->GetTimerManager()->WaitTimer(), 1.9f);
    link->GetMatch()->OnMatchPlayed.Raise(*played);
    EXPECT_LT(view->GetTimerManager()->WaitTimer(), 0.1f);
    ASSERT_TRUE(RunUntil([&] { return Table().shotNumber == 1 && !Table().onShot; }));
    RunFor(0.1);
    EXPECT_TRUE(log.Contains("[GameSyncModule] One shot behind. Playing catch-up move..."));
    // The expected table is the pushed state loaded into a new manager. It takes over the order in
    // which the state lists the balls, so the comparison covers the order as well as the
    // positions.
    sim::PoolGameManager fresh("Online");
    ASSERT_TRUE(fresh.LoadMatchState(*played).Ok());
    sim::FollowListedOrder(fresh, *played->state->onTableBalls);
    EXPECT_EQ(TableOf(Table()), TableOf(fresh));
}

// No request is answered, so only the wait for the opponent causes them. The copied state puts
// player 2 on turn with a later shot number, which the view takes over as news.
TEST_F(OnlineSceneTest, TheOpponentsTurnIsPolledEveryThreeSecondsUnlessABotPlays) {
    StartOnline();
    // Player 2 on turn without news.
    auto theirs = std::make_shared<GameSockets::MatchRoot>(*running);
    theirs->nowPlaying = 2;
    theirs->state->shotNumber = 4;
    view->MatchStateProxy(theirs);
    RunFor(0.1);
    ASSERT_FALSE(view->IsMyTurn());
    link->stateRequests.clear();
    RunFor(9.1);
    EXPECT_EQ(link->stateRequests.size(), 3u) << "at 3, 6 and 9 s";
    // An empty id stands for the user's own match. The list is built as long as the one received,
    // so every request made so far must carry an empty id, however many there were.
    EXPECT_EQ(link->requestedMatchIds, std::vector<std::string>(link->requestedMatchIds.size(), ""));

    Table().turnPlayer->isBot = true;
    link->stateRequests.clear();
    // Without the bot rule 7 s would bring two requests, at 3 and at 6 s.
    RunFor(7.0);
    EXPECT_TRUE(link->stateRequests.empty()) << "the bot's turn is played here, not awaited";
}

TEST_F(OnlineSceneTest, ATimeOutPushChargesTheLateSecondsToThePlayerOnTurn) {
    StartOnline();
    struct Case {
        const char* name;
        std::optional<std::int64_t> updatedAgoMs;
        float extraTime;
        float expectedRed; // the player on turn's extra time left
    };
    // What is left is the extra time minus the time already used minus the late seconds. Late time
    // counts in whole seconds, so 75400 ms charge 75, and 120 - 10 - 75 leaves 35. The charge
    // stops at the full extra time, not at what is left of it: 60 - 10 - 60 gives -10.
    const Case cases[] = {
        {"75 s late: 75 charged", 75400, 120, 120 - 10 - 75},
        {"at most the extra time", 75400, 60, 60 - 10 - 60},
        {"no update time: nothing charged", std::nullopt, 120, 120 - 10},
        {"a state from the future charges nothing", -5000, 120, 120 - 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSockets::MatchRoot t = *running;
        t.status = "TIMEDOUT";
        t.statusRecall = "TIMEDOUT";
        t.extraTime = c.extraTime;
        t.nowPlaying = 1;
        (*t.players)[0].usedExtraTime = 10;
        (*t.players)[1].usedExtraTime = 3;
        t.updatedAt = c.updatedAgoMs ? std::optional<std::int64_t>(clock.UtcUnixMs() - *c.updatedAgoMs) : std::nullopt;
        // Set by hand so that the check below shows the push clearing it; any match event proves
        // that the connection is back.
        view->GetNetworkSyncModule()->disconnected = true;
        link->GetMatch()->OnMatchTimeout.Raise(t);
        EXPECT_FALSE(view->GetNetworkSyncModule()->disconnected);
        EXPECT_FLOAT_EQ(model->player1Icon->currentRedTime, c.expectedRed);
        // Player 2 is not on turn, so only the 3 s already used come off and none of the late
        // time.
        EXPECT_FLOAT_EQ(model->player2Icon->currentRedTime, c.extraTime - 3);
        EXPECT_TRUE(log.Contains("Time From : timeout now : "));
    }
}

TEST_F(OnlineSceneTest, AReconnectionAsksForTheOwnMatchAndUnlocksInput) {
    StartOnline();
    link->onDisconnect.Raise();
    EXPECT_TRUE(view->CheckForInputLock());
    EXPECT_EQ(view->inputLockReason, "Disconnected!");
    // Both records are emptied before the connection returns, so what they hold afterwards comes
    // from the reconnection alone.
    link->stateRequests.clear();
    link->requestedMatchIds.clear();
    link->onConnect.Raise();
    EXPECT_FALSE(view->CheckForInputLock());
    ASSERT_EQ(link->stateRequests.size(), 1u);
    EXPECT_EQ(link->requestedMatchIds, std::vector<std::string>{""});
    auto reply = std::make_shared<GameSockets::MatchRoot>(*running);
    // The provider fake keeps the callbacks it is given, and calling one is the server's answer.
    // This one equals the table, so the view must find nothing to catch up on.
    link->stateRequests.front()(reply);
    RunFor(0.1);
    EXPECT_TRUE(log.Contains("[GameSyncModule] Already in sync."));
}

TEST_F(OnlineSceneTest, TheMatchEndsOnceWhicheverSideReportsItFirst) {
    StartOnline();
    GameSockets::MatchRoot done = *running;
    done.status = "FINISHED";
    done.statusRecall = "FINISHED";
    done.winner = 1;
    (*done.players)[0].updates.emplace();
    (*done.players)[0].updates->progressNotifs = std::vector<GameSockets::ProgressNotifUpdate>(1);
    // A last shot still rolls: the result waits for it.
    view->GetInputState()->Power = 0.4f;
    view->StrikeShot(true);
    journal.clear();
    link->GetMatch()->OnMatchEnd.Raise(done);
    link->GetMatch()->OnMatchEnd.Raise(done); // a second one is ignored
    view->MatchStateProxy(nullptr);
    // The reconciliation's finished reply for the same match is ignored too.
    link->stateRequests.clear();
    // Starts the polling wait anew, so the time until the next state request counts from here.
    view->GetTimerManager()->Reset();
    ASSERT_TRUE(RunUntil([&] { return !Table().onShot; }));
    // The result comes 1400 ms after the balls stop: at 1.3 s the view must still be in the scene,
    // and at 1.5 s it must have left exactly once.
    RunFor(1.3);
    EXPECT_EQ(Router().NavigationCount(), 0) << "1400 ms after the balls stop";
    RunFor(0.2);
    EXPECT_EQ(Router().NavigationCount(), 1);
    // The single progress entry put on player 1 is what selects this exit; the same entry makes
    // the app state report claimables.
    EXPECT_EQ(Router().LastIntentId(), "open_claimables_frommatch") << "a progress notice waits";
    EXPECT_TRUE(state->IsMatchComplete());
    EXPECT_TRUE(state->UserHasClaimables());
    EXPECT_EQ(Table().winner, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"finished won WINNER TABLE_02 Player"}));
    EXPECT_FALSE(model->player1Icon->run);
    RunFor(5.0);
    EXPECT_EQ(Router().NavigationCount(), 1);
}

// The other way round from the test above: here the answer to a poll brings the result first, and
// the event for the same match follows it. One navigation and one journal entry show that the
// second report is dropped.
TEST_F(OnlineSceneTest, AFinishedReplyAndThePushGiveOneResult) {
    StartOnline();
    auto theirs = std::make_shared<GameSockets::MatchRoot>(*running);
    theirs->nowPlaying = 2;
    theirs->state->shotNumber = 4;
    view->MatchStateProxy(theirs);
    link->stateRequests.clear();
    ASSERT_TRUE(RunUntil([&] { return !link->stateRequests.empty(); })) << "the opponent's turn is polled";
    auto done = std::make_shared<GameSockets::MatchRoot>(*running);
    done->statusRecall = "FINISHED";
    done->status = "FINISHED";
    done->winner = 2;
    journal.clear();
    link->stateRequests.front()(done);
    link->GetMatch()->OnMatchEnd.Raise(*done); // the socket's own finished event for the same match
    RunFor(2.0);
    EXPECT_EQ(Router().NavigationCount(), 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"finished lost WINNER TABLE_02 Player"}));
}

TEST_F(OnlineSceneTest, TheFinishedEventMustBeThisMatchs) {
    StartOnline();
    NetworkSyncModule& net = *view->GetNetworkSyncModule();
    struct Case {
        const char* matchId;
        const char* tournamentMatchId;
        bool accepted;
    };
    // The match id decides when it is there, and the tournament id counts only when it is empty:
    // m-41 with tournament id m-42 is refused although the second would fit. Two empty ids match
    // nothing.
    const Case cases[] = {
        {"m-42", "", true},   {"", "m-42", true},   {"M-42", "", false}, // case matters
        {"m-41", "m-42", false}, {"", "", false},
    };
    for (const Case& c : cases) {
        GameSockets::MatchRoot r;
        r.matchId = c.matchId;
        r.tournamentMatchId = c.tournamentMatchId;
        EXPECT_EQ(net.IsCurrentMatchFinishEvent(&r), c.accepted) << c.matchId << "/" << c.tournamentMatchId;
    }
    EXPECT_FALSE(net.IsCurrentMatchFinishEvent(nullptr));
    // With its own match id gone the view is left with the id of the match it watches, and the
    // event has to fit that one instead.
    view->matchId.clear();
    view->viewMatchId = "w-1";
    GameSockets::MatchRoot watched;
    watched.matchId = "w-1";
    EXPECT_TRUE(net.IsCurrentMatchFinishEvent(&watched)) << "a watcher's view id";
}

TEST_F(OnlineSceneTest, LeavingGivesTheMatchToTheOpponentAndGoesBackToTheMenu) {
    StartOnline();
    view->LeaveGame();
    EXPECT_EQ(link->leaveRequests, 1);
    // The view does not wait for the server: it records a finished match won by the other side, 2,
    // because the local player is index 1. The match still does not count as completed in the app
    // state.
    ASSERT_TRUE(link->GetMatch()->LastFinishedMatch.has_value());
    EXPECT_EQ(link->GetMatch()->LastFinishedMatch->winner, 2);
    EXPECT_EQ(Router().NavigationCount(), 1);
    EXPECT_FALSE(state->IsMatchComplete());
}

TEST_F(OnlineSceneTest, TheTurnsEndAndTheSidesAreDecidedForTheLocalPlayer) {
    StartOnline();
    std::vector<std::string> seen;
    view->OnChangeTurn.Subscribe([&](bool mine) { seen.push_back(mine ? "my turn" : "their turn"); });
    view->OnSidesDecided.Subscribe([&](bool solids) { seen.push_back(solids ? "solids" : "stripes"); });
    // The colours are set on the live table and the events raised by hand, so no shot is needed.
    // The local player is index 1, the first entry, and holds stripes, so the subscriber gets
    // false for solids.
    Table().players[0].colorType = sim::ColorType::Stripes;
    Table().players[1].colorType = sim::ColorType::Solids;
    Table().OnDecided.Raise();
    EXPECT_EQ(engine::Prefs::GetInt("FirstMatch", 0), 1);
    EXPECT_TRUE(view->ShowGlowInFirstTurnAfterDecided);
    EXPECT_EQ(view->myBallColor, sim::ColorType::Stripes);
    // The player on turn is changed before the event is raised, because the view works out whose
    // turn it is from the table at that moment.
    Table().turnPlayer = &Table().players[1];
    Table().OnTurnEnd.Raise();
    EXPECT_EQ(seen, (std::vector<std::string>{"stripes", "their turn"}));
}

// ---- Watching --------------------------------------------------------------------------------------------------

TEST_F(OnlineSceneTest, AMatchOfOthersIsWatched) {
    // Set before the scene loads, since the view reads the id of the match to watch during set-up.
    // User p9 is neither of the two players, so the running match is not his own.
    engine::Prefs::SetString("View_MatchId", "m-42");
    StartOnline("p9");
    EXPECT_EQ(view->GameManager(), nullptr) << "not the user's own match: watch mode";
    EXPECT_FALSE(model->shareGameButton->ActiveSelf());
    ASSERT_EQ(link->requestedMatchIds, std::vector<std::string>{"m-42"});
    auto reply = std::make_shared<GameSockets::MatchRoot>(*running);
    // The reply sets up the table within the call, so the manager is there with no frame in
    // between. Until then a watcher has none.
    link->stateRequests.front()(reply);
    ASSERT_NE(view->GameManager(), nullptr) << "set up from the channel's running match";
    // Index -1 marks a watcher. The view then takes the first player's id as its user and keeps
    // input locked as if it were the opponent's turn.
    EXPECT_EQ(model->myServerIndex, -1);
    EXPECT_EQ(view->UserId(), "p1");
    EXPECT_TRUE(view->CheckForInputLock());
    EXPECT_EQ(view->inputLockReason, "Opponent's Turn!");
    RunFor(0.1);
    EXPECT_TRUE(log.Contains("[GameSyncModule] Already in sync."));
}

TEST_F(OnlineSceneTest, AWatcherSeesAFoulsCursorWithoutAToastAndNeverPlaysTheBotsTurn) {
    engine::Prefs::SetString("View_MatchId", "m-42");
    StartOnline("p9");
    // Player 2 is a computer player, played by the server, not by this client.
    GameSockets::MatchRoot& watched = *link->GetMatch()->LastStartedMatch;
    (*watched.players)[1].isBot = true;
    // Copied after the bot flag is set, so the server's table and the watcher's reply both start
    // from a match with a bot.
    auto start = std::make_shared<GameSockets::MatchRoot>(watched);
    link->stateRequests.front()(std::make_shared<GameSockets::MatchRoot>(*start));
    ASSERT_NE(view->GameManager(), nullptr);
    ASSERT_EQ(model->myServerIndex, -1);
    EXPECT_EQ(view->GetBotModule(), nullptr) << "no computer player for a watcher";
    // Player 1 breaks into nothing: a foul, and the bot has ball in hand.
    ServerTable server(start);
    // The cue ball's place is taken from the live table in raw numbers, so both tables play the
    // shot from exactly the same spot.
    GameSockets::PoolShot shot;
    shot.cueBallX = Table().cueBall->Position.RawX;
    shot.cueBallY = Table().cueBall->Position.RawY;
    shot.shotDirectionX = R(-0.6f);
    shot.shotNumber = 1;
    MatchRootPtr played = server.Play(shot);
    // Makes sure first that the server's table really came out as ball in hand; without a foul the
    // checks on cursor and toast would prove nothing.
    ASSERT_TRUE(played->state->ballInHand);
    link->GetMatch()->OnMatchPlayed.Raise(*played);
    ASSERT_TRUE(RunUntil([&] { return Table().shotNumber == 1 && !Table().onShot; }));
    ASSERT_TRUE(Table().turnPlayer->isBot.value_or(false));
    RunFor(0.2);
    EXPECT_TRUE(model->ballInHandCursor->ActiveSelf()) << "the cursor shows the ball in hand";
    EXPECT_FALSE(model->toastObject->ActiveSelf()) << "no foul toast for a watcher";
    // Time enough for a bot to have taken its shot, had the view played one; the shot number must
    // still be 1.
    RunFor(5.0);
    EXPECT_FALSE(Table().onShot) << "the bot's turn is not played here";
    EXPECT_EQ(Table().shotNumber, 1);
}

TEST_F(OnlineSceneTest, WithNobodySignedInNoMatchIsTheUsersOwn) {
    // Even one whose player has no id (a null id reads as empty).
    StartOnline("", "");
    EXPECT_EQ(view->GameManager(), nullptr) << "watch mode";
    EXPECT_EQ(link->requestedMatchIds.size(), 1u);
}

TEST_F(OnlineSceneTest, WatchingAFinishedMatchShowsThePopupThenLeaves) {
    engine::Prefs::SetString("View_MatchId", "m-42");
    StartOnline("p9");
    // The running match is removed before the reply comes, so the watcher finds nothing to set up
    // and takes the match as over.
    link->GetMatch()->LastStartedMatch.reset();
    link->stateRequests.front()(std::make_shared<GameSockets::MatchRoot>(*running));
    EXPECT_TRUE(model->matchEndPopupForViewer->ActiveSelf());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "MatchStateProxy: gameSyncModule is null"));
    // The popup stands for 3 s: at 2.9 s no leave request has gone out, at 3.1 s exactly one has.
    RunFor(2.9);
    EXPECT_EQ(link->leaveRequests, 0);
    RunFor(0.2);
    EXPECT_EQ(link->leaveRequests, 1);
    EXPECT_EQ(Router().NavigationCount(), 1);
}

TEST_F(OnlineSceneTest, StateRepliesThatComeAfterTheSceneAreDropped) {
    // A watcher's request and a playing view's reconnection request, both still out when the scene is left.
    for (const char* signedIn : {"p9", "p1"}) {
        SCOPED_TRACE(signedIn);
        engine::Prefs::SetString("View_MatchId", "m-42");
        StartOnline(signedIn);
        // A watcher already has its request out from the set-up. A playing view has sent none yet,
        // so a reconnection is raised to make it send one.
        if (view->GameManager() != nullptr) {
            link->onConnect.Raise();
        }
        ASSERT_FALSE(link->stateRequests.empty());
        engine::SceneManager::RegisterScene("Elsewhere", [](engine::Scene&) {});
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Elsewhere"));
        Frame();
        // Everything logged before is dropped, so a message found below can only come from the
        // late replies.
        log.Clear();
        for (const MatchRootCallback& reply : link->stateRequests) {
            // Each callback is called with no state and with a full one. A view still listening
            // would log the first and could navigate on the second.
            reply(nullptr);
            reply(std::make_shared<GameSockets::MatchRoot>(*running));
        }
        EXPECT_FALSE(log.Contains("State is null in ack!")) << "the reply reached the view that is gone";
        EXPECT_EQ(Router().NavigationCount(), 0);
        engine::SceneManager::Reset();
    }
}

// ---- Turn clocks -------------------------------------------------------------------------------------------------

class TimersTest : public SceneTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it creates the app state that the provider goes
        // into. The scene is then loaded once here, and the tests feed match states straight to
        // the timers.
        SceneTest::SetUp();
        state->SetGameProvider(std::make_shared<OfflineGameProvider>());
        Load();
        base = *LoadBaseline("test");
        base.nowPlaying = 1;
    }
    GameSockets::MatchRoot base;
};

TEST_F(TimersTest, TheGreenBarFollowsTheServersTurnStart) {
    // The two clocks differ so that a mix-up shows: a turn started 10 s ago by the server's time
    // leaves 20 of 30 s, while reckoning against the local clock would find only 6 s gone and
    // leave 24.
    MorvixExtensions::offset = 4000; // the server runs 4 s ahead
    const std::int64_t serverNow = MorvixExtensions::UTCNowWithOffset();
    struct Case {
        float turnDuration;
        std::optional<std::int64_t> startedAgoMs;
        float green;
        std::int64_t endFromStart;
    };
    const Case cases[] = {
        {30, 10000, 20, 30000},
        {29.9f, 0, 29, 29000},   // whole seconds
        {30, std::nullopt, 30, 30000}, // no start: the turn starts now (local clock)
        {0, 0, 0, 0},            // no turn time: the scale is 30 s, the bar empty at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turnDuration);
        GameSockets::MatchRoot r = base;
        r.turnDuration = c.turnDuration;
        r.turnStartedAt =
            c.startedAgoMs ? std::optional<std::int64_t>(serverNow - *c.startedAgoMs) : std::nullopt;
        view->UpdateTimers(r, "");
        const PlayerIconVisualizerUI& icon = *model->player1Icon;
        EXPECT_TRUE(icon.run);
        EXPECT_NEAR(icon.currentGreenTime, c.green, 0.01f);
        EXPECT_EQ(icon.greenTimeEndTimestamp - icon.turnStartTimestamp, c.endFromStart);
        EXPECT_FLOAT_EQ(icon.totalGreenTime, c.turnDuration > 0 ? c.turnDuration : 30.0f);
        EXPECT_FALSE(model->player2Icon->run);
        // The icon of the player not on turn stands still with a full bar.
        EXPECT_EQ(model->player2Icon->currentGreenTime, model->player2Icon->totalGreenTime);
    }
}

TEST_F(TimersTest, RedTimeTicksOnlyOnTheLocalIconAndStopsWithIt) {
    std::vector<bool> ticks;
    const engine::HandlerId id = Morvix::Events::MainMenu::OnGamesRedTimer::OnExecute.Subscribe(
        [&](Morvix::Events::MainMenu::OnGamesRedTimer& e) { ticks.push_back(e.active); });
    // The opponent's icon goes first and the local one second, so a single tick in the list at the
    // end can only be the local player's. Each turn lasts 1 s, which makes the red time begin
    // within the run.
    for (PlayerIconVisualizerUI* icon : {model->player2Icon.Get(), model->player1Icon.Get()}) {
        GameSockets::MatchRoot r = base;
        r.turnDuration = 1;
        r.turnStartedAt = MorvixExtensions::UTCNowWithOffset();
        r.nowPlaying = icon == model->player1Icon.Get() ? 1 : 2;
        view->UpdateTimers(r, "");
        RunFor(0.5);
        clock.SetUtcUnixMs(clock.UtcUnixMs() + 1000); // the green bar runs out while counting
        RunFor(0.5);
        EXPECT_LT(icon->currentRedTime, 60.0f);
    }
    EXPECT_EQ(ticks, std::vector<bool>{true}) << "the opponent's icon stays silent";
    view->StopTimers();
    RunFor(0.1);
    EXPECT_EQ(ticks, (std::vector<bool>{true, false}));
    // The event is global and the handler captures a list local to this test, so it must be
    // removed before the test returns.
    Morvix::Events::MainMenu::OnGamesRedTimer::OnExecute.Unsubscribe(id);
}

TEST_F(TimersTest, WatchingShowsTheFirstPlayerOnTheFirstIcon) {
    // The index is set by hand to switch between watching and playing second. A watcher sees the
    // players in the match's order, 7 s used on the first icon. As player 2 the sides swap and the
    // first icon shows the 9 s.
    model->myServerIndex = -1;
    GameSockets::MatchRoot r = base;
    (*r.players)[0].usedExtraTime = 7;
    (*r.players)[1].usedExtraTime = 9;
    view->UpdateTimers(r, "");
    EXPECT_FLOAT_EQ(model->player1Icon->currentRedTime, r.extraTime - 7);
    EXPECT_FLOAT_EQ(model->player2Icon->currentRedTime, r.extraTime - 9);
    model->myServerIndex = 2;
    view->UpdateTimers(r, "");
    EXPECT_FLOAT_EQ(model->player1Icon->currentRedTime, r.extraTime - 9) << "the local player's on the first icon";
}

// The clocks' polling on its own (the scene's own state requests would reset the clocks).
class PollingTest : public MatchTestEnv {};

TEST_F(PollingTest, TheLocalTurnIsPolledFiveSecondsAfterTheGreenBarAndThenEveryFive) {
    OfflineGameProvider provider;
    CoreView core(GameMode::Offline, model, &provider);
    core.InitializeGame(MatchRootBuilder::BuildFromBaselineForMatchStart(*LoadBaseline("test"), 1, 0, 0));
    icon1->SetTurnStartTime(MorvixExtensions::UTCNowWithOffset() - 1000, 1, 2);
    icon1->SetExtraTime(2, 2);
    icon1->run = true;
    TimerManager timers;
    std::vector<int> requests;
    // Counts frames instead of reading a clock: whole division by 60 gives the second of a
    // request, so frame 300 is noted as 5. The loop runs to 21 s so that the request at 20 s still
    // falls inside.
    for (int f = 1; f <= 60 * 21; ++f) {
        Frame();
        if (timers.ShouldRequestState(true, *core.gameManager, *model)) {
            requests.push_back(f / 60);
        }
    }
    // Once at 5 s for the empty green bar; the red bar is empty from 2 s on, then every 5 s.
    EXPECT_EQ(requests, (std::vector<int>{5, 10, 15, 20}));
}

TEST_F(PollingTest, TrainingAndTutorialAreNeverPolled) {
    for (GameMode mode : {GameMode::Training, GameMode::Tutorial}) {
        // The test runs the table on its own, without loading the scene, and with no provider that
        // could answer a request.
        CoreView core(mode, model);
        auto root = MatchRootBuilder::BuildTrainingLayout(*LoadBaseline("test"));
        if (mode == GameMode::Tutorial) {
            // In tutorial mode the service drives the turns, so it is handed to the core before
            // the game is initialised.
            core.SetTutorialService(std::make_shared<hud::TutorialModeService>(&core, *LoadBaseline("test")));
        }
        core.InitializeGame(root);
        TimerManager timers;
        int requests = 0;
        for (int f = 0; f < 60 * 10; ++f) {
            Frame();
            // The turn is passed as not the local player's, which online would be polled every 3
            // s. Ten seconds of frames lie beyond that and beyond the 5 s wait of the local turn.
            requests += timers.ShouldRequestState(false, *core.gameManager, *model) ? 1 : 0;
        }
        EXPECT_EQ(requests, 0) << GameModeName(mode);
        EXPECT_EQ(timers.WaitTimer(), 0.0f) << "the wait does not even advance";
    }
}

} // namespace
} // namespace match::testing
