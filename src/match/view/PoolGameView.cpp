/*
 * Drives a pool match scene from its first frame to the result page. Start creates the match state
 * and passes it to InitializeGame, which builds the table, views, input and sync modules in order
 * of dependence, or enters watch mode. Update steps the table and redraws it; StrikeShot plays a
 * stroke locally and sends it; incoming states pass through gameSyncModule to OnStateSynced or
 * OnMatchEnded. The modules are given each other by reference, so ReleaseSetUp ends routines first
 * and keeps a replaced table until the next frame. matchEndShown, matchEndHandled and
 * gameEndedOffline keep the end from being handled twice.
 */
#include "match/view/PoolGameView.h"
#include "net/http/LogRedaction.h"
#include "match/view/MatchRewardsStore.h"

#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/events/Simulation.h"
#include "foundation/navigation/Navigator.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDB.h"
#include "foundation/ui/UIController.h"
#include "match/tutorial/ITutorialService.h"
#include "match/aim/AimVisualizerModule.h"
#include "match/balls/BallViewManager.h"
#include "match/bot/BotModule.h"
#include "match/cast/CastModule.h"
#include "match/cast/CastVisualizer.h"
#include "match/input/InputHandlerModule.h"
#include "match/modes/LocalShotSyncService.h"
#include "match/modes/MatchRootFactory.h"
#include "match/modes/MorvixSocketStrategy.h"
#include "match/modes/OnlineShotSyncService.h"
#include "match/modes/TutorialShotSyncService.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/GameSyncModule.h"
#include "match/view/GameplayModel.h"
#include "match/view/IMatchHUD.h"
#include "match/view/InputState.h"
#include "match/view/NetworkSyncModule.h"
#include "match/view/PhysicsTickManager.h"
#include "match/view/PlayerIconVisualizerUI.h"
#include "match/view/ShotCalculator.h"
#include "match/view/ShotSender.h"
#include "match/table/PowerIndicatorController.h"
#include "match/table/SpinController.h"
#include "match/table/TableVisualsController.h"
#include "match/view/TimerManager.h"
#include "net/auth/Authenticator.h"
#include "net/socket/Match.h"
#include "net/socket/MorvixExtensions.h"
#include "net/socket/UpdateViewSocket.h"
#include "sim/game/LiveOrder.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include <algorithm>
#include <cmath>

namespace match {

namespace {

using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::RouteContext;

// The trailing space is needed: AfterShotUI appends kYou or kOpponent directly to this text.
const char* kFoulMine = "خطا! توپ دست ";
const char* kYou = "شما";
const char* kOpponent = "حریف";
const char* kCallEight = "پاکت توپ 8 را مشخص کنید!";
// How a match ended, as the end toast says it.
const char* kEndWon = "بردی!";
const char* kEndLost = "باختی!";
const char* kEndOver = "بازی تمام شد";
const char* kEndMyTime = "وقت شما تمام شد";
const char* kEndTheirTime = "وقت حریف تمام شد";
const char* kEndMyBlackEarly = "توپ 8 را زود انداختی";
const char* kEndTheirBlackEarly = "حریف توپ 8 را زود انداخت";
const char* kEndMyBlackFoul = "توپ 8 با خطا افتاد";
const char* kEndTheirBlackFoul = "توپ 8 حریف با خطا افتاد";
const char* kEndMyBlack = "توپ 8 را انداختی";
const char* kEndTheirBlack = "حریف توپ 8 را انداخت";
const char* kEndTheyLeft = "حریف بازی را ترک کرد";

std::string Bool(bool v) { return v ? "True" : "False"; }

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    // Get gives null for a reference that is unset or whose object is gone, so callers may pass
    // optional scene objects without a test of their own.
    if (engine::GameObject* g = go.Get()) {
        g->SetActive(active);
    }
}

// The player whose index differs from `index` (the first such), else null.
const GameSockets::Player* Opponent(const GameSockets::MatchRoot& root, int index) {
    // The result points into root.players and lives no longer than that list. With index -1, as
    // for a watcher, the first player whose index is not -1 is returned.
    if (root.players) {
        for (const GameSockets::Player& p : *root.players) {
            if (p.index != index) {
                return &p;
            }
        }
    }
    return nullptr;
}

} // namespace

// Constructor and destructor are defined here, where the headers of the owned modules are
// included: a unique_ptr needs the complete type to delete its object.
PoolGameView::PoolGameView() = default;
PoolGameView::~PoolGameView() = default;

// The context is looked up again on each call and may be absent or hold no state, so callers must
// test the result for null.
app::IAppState* PoolGameView::AppState() const {
    const auto& context = Registry::SingletonRegister<RouteContext>::instance();
    return context ? context->State() : nullptr;
}

// ---- Lifecycle -------------------------------------------------------------------------------------------------

void PoolGameView::Awake() {
    engine::Application::SetTargetFrameRate(60);
    // This is a reference to the registry's own slot, so the assignment further down registers the
    // new context, and AppState finds it from then on.
    auto& context = Registry::SingletonRegister<RouteContext>::instance();
    if (context && context->State() != nullptr) {
        return;
    }
    // Opened on its own: a route context of our own, and offline play when the baseline ships.
    auto stored = foundation::LocalDB::Queries::GetAppState();
    auto state = std::make_shared<app::AppState>(stored ? std::move(*stored) : app::AppState());
    context = std::make_shared<RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
    if (foundation::LocalDB::Queries::GetSampleMatchResponse()) {
        state->SetGameProvider(std::make_shared<OfflineGameProvider>());
    }
}

// Start and InitializeGame read the model and the provider taken here, so this must run before
// them. Awake must come earlier still: in a scene opened on its own it registers the context that
// supplies the provider. Both may be null afterwards, which later code tests.
void PoolGameView::OnEnable() {
    gameplayModel = GameplayModel::Registered();
    app::IAppState* state = AppState();
    gameProvider = state != nullptr ? state->GameProvider() : nullptr;
    _cueShotEffectController = gameplayModel ? gameplayModel->cueShotEffectController : nullptr;
}

void PoolGameView::Start() {
    matchRootFactory = MatchRootFactory::GetMatchRootFactory(*this, currentMode);
    MatchRootPtr root = matchRootFactory ? matchRootFactory->CreateMatchRoot() : nullptr;
    engine::Log::Info(" ######### ---- " + (root ? Kavo::Core::LogRedaction::Body(pool::json::Write(*root)) : std::string("null")));
    // IsOwnMatch takes the root by reference, so the null test comes first. Watch mode thus covers
    // both a match that could not be created and one in which the user does not play.
    if (root && IsOwnMatch(*root)) {
        InitializeGame(root);
    } else {
        EnterWatchMode();
    }
}

// The scene is cut off from outside callers first, the socket listener and the input, so that
// nothing calls into modules being taken down. sceneRoutines_ spans several set-ups and is stopped
// here, while ReleaseSetUp ends the routines of the current one. That call also moves the table
// and its tick into the retired lists, so the lists are cleared after it.
void PoolGameView::OnDestroy() {
    if (auto* online = dynamic_cast<MorvixSocketStrategy*>(matchRootFactory.get())) {
        online->RemoveOnFree();
    }
    if (networkSync) {
        networkSync->Cleanup();
    }
    if (inputHandler) {
        inputHandler->Cleanup();
    }
    sceneRoutines_.StopAll();
    ReleaseSetUp();
    retiredTables_.clear();
    retiredTicks_.clear();
    engine::Log::Info("Destroy called, listeners are removed");
}

// Online the signed-in user's id must be listed among the players. In the other modes the first
// player stands for the user, so a match with at least one player passes.
bool PoolGameView::IsOwnMatch(const GameSockets::MatchRoot& root) const {
    std::string id;
    if (currentMode == GameMode::Online) {
        const auto user = Tavrin::Network::Auth::Authenticator::User();
        if (!user) {
            return false; // nobody signed in: no match is the user's own
        }
        id = user->UserId.value_or("");
    } else if (root.players && !root.players->empty()) {
        id = (*root.players)[0].id;
    } else {
        return false;
    }
    if (!root.players) {
        return false;
    }
    return std::any_of(root.players->begin(), root.players->end(),
                       [&id](const GameSockets::Player& p) { return p.id == id; });
}

std::string PoolGameView::OpponentKind(const GameSockets::MatchRoot& root) const {
    // Without a known own index -1 is used, and Opponent then picks the first regular player. A
    // missing player or a missing isBot flag counts as "Player".
    const int mine = gameplayModel && gameplayModel->myServerIndex ? *gameplayModel->myServerIndex : -1;
    const GameSockets::Player* other = Opponent(root, mine);
    return other != nullptr && other->isBot.value_or(false) ? "Bot" : "Player";
}

// ---- Set-up ----------------------------------------------------------------------------------------------------

void PoolGameView::ReleaseSetUp() {
    // The routines of the old set-up end first, so none resumes on a module that is gone.
    setUpRoutines_.reset();
    // The bot starts its routines on setUpRoutines_, so it goes after that runner and before the
    // table and input it was linked to.
    botModule.reset();
    // The tween's setter writes through this view into spinController or inputState, so it is
    // killed while both still exist.
    if (tweenSpinCast) {
        tweenSpinCast->Kill();
        tweenSpinCast.reset();
    }
    // Users go before what they use: the sender and gameSyncModule were given shotSyncService by
    // reference, and castModule was given the table and inputState.
    _shotSender.reset();
    _shotCalculator.reset();
    gameSyncModule.reset();
    networkSync.reset();
    castModule.reset();
    shotSyncService.reset();
    timerManager.reset();
    // The input module and the views go before the table they read.
    if (inputHandler) {
        inputHandler->Cleanup();
    }
    inputHandler.reset();
    _tableVisuals.reset();
    aimVisualizer.reset();
    ballViewManager.reset();
    spinController.reset();
    powerIndicatorController.reset();
    castVisualizer.reset();
    inputState.reset();
    // The table and its tick may be on the stack (a re-rack from the end of their own shot): kept to the next frame.
    if (physicsTickManager) {
        retiredTicks_.push_back(std::move(physicsTickManager));
    }
    if (gameManager) {
        retiredTables_.push_back(std::move(gameManager)); // at rest: its events do not fire again
    }
    if (gameplayModel) {
        // The model holds a plain pointer to the table. Left in place, it would dangle once the
        // retired table is freed in the next Update.
        gameplayModel->gameManager = nullptr;
    }
}

void PoolGameView::InitializeGame(MatchRootPtr root) {
    // The checks come before anything is changed, so a bad match leaves a running set-up as it is.
    // They also cover later steps that read players[0] and root->state without another test.
    if (!root || !root->players || root->players->size() < 2 || !root->state) {
        engine::Log::Error("[PoolGameView] a set-up needs a match with two players and a table");
        return;
    }
    if (hasSetUp_) {
        // A training re-rack: one input module and one set of ball views at any time (both join with input and
        // the ball views).
        ReleaseSetUp();
    }
    hasSetUp_ = true;
    // A fresh runner for each set-up. ReleaseSetUp ends the old routines by dropping their runner,
    // so a routine that belongs to one table cannot go on with the next.
    setUpRoutines_ = std::make_unique<engine::RoutineRunner>();
    GameplayModel* model = gameplayModel.Get();

    // 1-3
    onlineBaselineRoot = root;
    matchId = root->matchId;
    if (currentMode == GameMode::Online && gameProvider) {
        if (UpdateViewSocket* view = gameProvider->GetUpdateView()) {
            view->SendPage("match", pool::json::Json(matchId));
        }
    }
    const auto& players = *root->players;
    // This follows the rule of IsOwnMatch: online the signed-in user, otherwise the first listed
    // player. The id is then looked up in the list to find the own index.
    if (currentMode == GameMode::Online) {
        const auto user = Tavrin::Network::Auth::Authenticator::User();
        userId = user ? user->UserId.value_or("") : std::string();
    } else {
        userId = players[0].id;
    }
    // 4
    int myIndex = -1;
    // A watcher keeps -1, the value that the rest of this class reads as watching. For a player
    // the index is the one carried in the data, not the position in the list: a user listed second
    // with index 0 gets 0.
    if (viewMatchId.empty()) {
        for (const GameSockets::Player& p : players) {
            if (p.id == userId) {
                myIndex = p.index;
                break;
            }
        }
    }
    if (model != nullptr) {
        // This is set even when it is -1. From here on the index has a value, which
        // MatchStateProxy takes as the sign that a set-up was already made.
        model->myServerIndex = myIndex;
    }
    // 5-6
    gameManager = std::make_unique<sim::PoolGameManager>(GameModeName(currentMode));
    if (model != nullptr) {
        model->gameManager = gameManager.get();
    }
    base::Result<void> loaded;
    // Training and tutorial prepare their balls first, and the match state is then loaded on top
    // if that step succeeded. A failed load is logged, and the remaining modules are still built
    // on the table as it is.
    if (currentMode == GameMode::Training) {
        loaded = gameManager->InitializeBallsForTraining(*root);
    } else if (currentMode == GameMode::Tutorial) {
        loaded = gameManager->InitializeBallsForTutorial(*root);
    }
    if (loaded.Ok()) {
        loaded = gameManager->LoadMatchState(*root);
    }
    if (!loaded.Ok()) {
        engine::Log::Error("[PoolGameView] the match does not load: " + loaded.GetError().Text());
    } else {
        // This works on the loaded balls, so it comes after a successful LoadMatchState.
        // ReloadTableLayout keeps the same order of calls.
        sim::FollowListedOrder(*gameManager, *root->state->onTableBalls);
    }
    physicsTickManager = std::make_unique<PhysicsTickManager>(*gameManager);
    // 7
    ballViewManager = std::make_unique<BallViewManager>(gameManager.get(), model ? model->ballTemplate.Get() : nullptr,
                                                        GetTransform());
    ballViewManager->Initialize();
    // 8-10
    inputState = std::make_unique<InputState>();
    // inputState is created before its users: spinController, castVisualizer, inputHandler and
    // later castModule are all given it. In the same way aimVisualizer needs the ball views made
    // above.
    powerIndicatorController = std::make_unique<PowerIndicatorController>(model);
    spinController = std::make_unique<SpinController>(model, inputState.get());
    castVisualizer = std::make_unique<CastVisualizer>(model, *gameManager, *inputState);
    // castVisualizer belongs to this view and is dropped in ReleaseSetUp, so the callback can hold
    // a plain this.
    castVisualizer->OnCastUpdate = [this] { OnCastUpdate(); };
    timerManager = std::make_unique<TimerManager>();
    inputHandler = std::make_unique<InputHandlerModule>(this, inputState.get(), gameManager.get(), model);
    aimVisualizer = std::make_unique<AimVisualizerModule>(this, gameManager.get(), ballViewManager.get());
    // 11
    switch (currentMode) {
    case GameMode::Offline:
    case GameMode::Training:
        // The service is the part that differs by mode. Local and tutorial play get one built on
        // this table and view; the online service gets the provider instead. The sender and
        // gameSyncModule below work with whichever was made.
        shotSyncService = std::make_unique<LocalShotSyncService>(*gameManager, *this, onlineBaselineRoot);
        break;
    case GameMode::Tutorial:
        if (!tutorialService) {
            // Tutorial mode depends on a call to SetTutorialService before this set-up, since both
            // the shot service and the tutorial HUD take the service by reference.
            engine::Log::Error("[PoolGameView] tutorial mode without a tutorial service");
            return;
        }
        shotSyncService = std::make_unique<TutorialShotSyncService>(*gameManager, *this, root, *tutorialService);
        if (model != nullptr && model->tutorialHUDManager) {
            engine::GameObject* copy =
                engine::GameObject::Instantiate(*model->tutorialHUDManager, GetGameObject());
            if (IMatchHUD* hud = IMatchHUD::Filled()) {
                hud->AttachTutorialHUD(*copy, *tutorialService, model);
            }
        }
        networkSync.reset();
        engine::Log::Info("🎓 Tutorial Mode Activated!");
        break;
    case GameMode::Online:
        if (!gameProvider) {
            engine::Log::Error("[PoolGameView] online mode without a game provider");
            return;
        }
        shotSyncService = std::make_unique<OnlineShotSyncService>(*gameProvider);
        break;
    }
    // 12
    if (currentMode == GameMode::Online) {
        // These two exist in online mode alone, so other methods test them for null where they
        // need to know whether there is a connection to watch or a cast to send.
        castModule = std::make_unique<CastModule>(*this, *gameManager, *inputState);
        networkSync = std::make_unique<NetworkSyncModule>(*this, *gameProvider);
    }
    // 13
    gameSyncModule = std::make_unique<GameSyncModule>(*gameManager, *shotSyncService, *this);
    // Acknowledged, pushed and requested states share one way into the scene: gameSyncModule
    // reports them here, either as a new state or as the end of the match. It belongs to this
    // view, so its handlers can hold a plain this.
    gameSyncModule->OnStateSynced.Subscribe([this](const MatchRootPtr& r) { OnStateSynced(r); });
    gameSyncModule->OnMatchEnded.Subscribe([this](const MatchRootPtr& r) { OnMatchEnded(r); });
    gameSyncModule->OnSyncError.Subscribe(
        [](const std::string& text) { engine::Log::Error("Sync Error: " + text); });
    // 14
    if (model != nullptr) {
        _shotCalculator = std::make_unique<ShotCalculator>(*model);
    }
    _shotSender = std::make_unique<ShotSender>(*shotSyncService);
    gameSyncModule->FollowSentShots(_shotSender.get());
    // The sender reports back in three ways: an acknowledgement brings a match state, an error
    // becomes a toast, and a required hard sync makes gameSyncModule ask for the full state again.
    _shotSender->OnShotAcknowledged.Subscribe([this](const MatchRootPtr& r) { OnShotAcknowledged(r); });
    _shotSender->OnShotError.Subscribe([this](const std::string& text) { ShowToast(text); });
    _shotSender->OnHardSyncRequired.Subscribe([this] {
        engine::Log::Info("<color=red>Hard Sync Required</color>");
        gameSyncModule->RequestStateAsync().Forget();
    });
    // 15
    if (inputState->AimDirection.SqrMagnitude() < 1e-10f) {
        // A zero vector gives no direction to aim along, so the aim starts along positive x. The
        // test uses the squared length, so its limit of 1e-10 stands for a length of 1e-5.
        inputState->AimDirection = {1.0f, 0.0f};
    }
    // 16
    if (currentMode != GameMode::Tutorial) {
        // The tutorial does without both handlers, so the foul toast, the bot's start after a shot
        // and the end check in OnTurnEnd do not run there.
        gameManager->OnTurnEnd.Subscribe([this] { OnTurnEnd(); });
        gameManager->OnDecided.Subscribe([this] { OnDecided(); });
    }
    // 17
    if (myIndex == -1) {
        // A watcher takes over the first player's id and gets no opponent profile. No bot module
        // is built in this branch, so StartBotTurn does nothing for a watcher.
        userId = players[0].id;
        opponentSkillProfile.reset();
    } else if (const GameSockets::Player* other = Opponent(*root, myIndex)) {
        opponentSkillProfile.emplace(other->skills.value_or(GameSockets::PoolSkillProfile{}), root->jitter);
        // It acts only when the turn player is a bot.
        BotSceneLinks links;
        // The links give the bot what it needs of the scene without handing it the modules. Those
        // for input and connection look the module up when called, since it may be null by then.
        // Routines started this way run on setUpRoutines_ and end with this table.
        links.startRoutine = [this](engine::Routine r) { return setUpRoutines_->Start(std::move(r)); };
        links.socketDisconnected = [this] { return networkSync && networkSync->disconnected; };
        links.endMatchCalled = [this] { return MatchIsOver(); };
        links.updateCueBallPlacement = [this](float x, float y, bool hasOffset) {
            if (inputHandler) {
                inputHandler->UpdateCueBallPlacement(x, y, hasOffset);
            }
        };
        links.placeCueBall = [this] {
            if (inputHandler) {
                inputHandler->PlaceCueBall();
            }
        };
        botModule = std::make_unique<BotModule>(*this, *opponentSkillProfile, *gameManager, std::move(links));
    }
    // 18
    _tableVisuals = std::make_unique<TableVisualsController>(model, gameManager.get(), inputState.get(),
                                                             aimVisualizer.get());
    TurnOffBallInHand();
    // 19
    UpdateTimers(*root, "");
    // 20
    if (gameManager->ballInHand) {
        setUpRoutines_->Start(AtEndOfFrame([this] {
            // The aim's redraw turns the cursor off, so the cursor comes after it.
            VisualizeAim();
            ShowBallInHandCursor(false);
            if (GameplayModel* m = gameplayModel.Get(); m != nullptr && m->vc != nullptr) {
                using C = sim::PoolConstants;
                // The camera must show 5/3 of the table's width and 1.6 times its height.
                // orthographicSize is half the visible height, so the width is halved and divided
                // by the aspect ratio; the larger of the two needs wins, so that neither side is
                // cut off.
                const float w = C::TABLE_WIDTH.Float() * 5.0f / 3.0f;
                const float h = C::TABLE_HEIGHT.Float() * 1.6f;
                m->vc->orthographicSize = std::max(w * 0.5f / m->vc->Aspect(), h * 0.5f);
            }
        }));
    }
    // 21
    if (myIndex == -1 && model != nullptr && model->cue && !model->cue->ActiveSelf()) {
        engine::Log::Info("<color=yellow> ################## Handle Cue Ball Set Active False </color>");
        model->cue->SetActive(true);
    }
    // 22
    if (!IsMyTurn()) {
        engine::Log::Info("Opponent's turn");
        engine::Log::Info("Waiting for opponent $PLAYED on #match");
        // No turn end comes before the first turn, so a bot that opens the match, or is on turn in
        // a loaded state, must be started here. A watcher leaves the bot alone.
        if (gameManager->turnPlayer != nullptr && gameManager->turnPlayer->isBot.value_or(false) && myIndex != -1) {
            StartBotTurn();
        }
    }
    // 23
    SetAimVisualsColor(IsMyTurn());
    PlaceCueAtCueBall();
    VisualizeAim();
    // 24
    UpdatePlayerIconsOpacity();
    // 25-26
    if (IMatchHUD* hud = IMatchHUD::Filled(); hud != nullptr && model != nullptr) {
        if (model->hudManager) {
            hud->Initialize(*model->hudManager);
        }
        hud->RefreshObjectives(*model, *root, myIndex);
    }
    // 27
    engine::Prefs::SetInt("Analytics_MatchCount", engine::Prefs::GetInt("Analytics_MatchCount", 0) + 1);
    // Each set-up that gets this far adds one, so a training re-rack counts as another match.
    engine::Prefs::Save();
    // 28-29
    OnMatchStarted.SafeRaise(root->gameTypeTable, OpponentKind(*root));
    // Both start events are raised last, so that their handlers find the table, the modules and
    // the HUD in place.
    OnGameStart.Raise(*root);
}

void PoolGameView::EnterWatchMode() {
    // A non-empty viewMatchId has a second effect: InitializeGame then skips the search for the
    // user and leaves the own index at -1. It must therefore be set before the reply below can
    // start a set-up.
    viewMatchId = engine::Prefs::GetString("View_MatchId", "");
    engine::Log::Info("[PoolGameView] watching match " + viewMatchId);
    if (gameProvider) {
        // The reply may come after the scene is left (the socket outlives it): it is dropped then.
        engine::Ref<PoolGameView> self(this);
        gameProvider
            ->RequestMatchState(
                [self](MatchRootPtr state) {
                    if (PoolGameView* v = self.Get()) {
                        v->MatchStateProxy(std::move(state));
                    }
                },
                viewMatchId)
            .Forget();
    }
    if (gameplayModel) {
        SetActive(gameplayModel->shareGameButton, false);
    }
}

void PoolGameView::MatchStateProxy(MatchRootPtr state) {
    if (!state) {
        engine::Log::Info("State is null in ack!");
        return;
    }
    // Without an own index no set-up has been made yet, so this is the first state of a watched
    // match. The table is built from a copy of the provider's last started match, and the reply is
    // applied to it further down. If there is no such match, the viewer's popup is shown and the
    // scene is left.
    if (!gameplayModel || !gameplayModel->myServerIndex.has_value()) {
        GameSockets::Match* channel = gameProvider ? gameProvider->GetMatch() : nullptr;
        if (channel != nullptr && channel->LastStartedMatch) {
            InitializeGame(std::make_shared<GameSockets::MatchRoot>(*channel->LastStartedMatch));
        } else {
            if (gameplayModel) {
                SetActive(gameplayModel->matchEndPopupForViewer, true);
            }
            // This needs sceneRoutines_: a watcher without a match has no set-up and so no
            // setUpRoutines_.
            sceneRoutines_.Start(LeaveAfterViewerPopup());
        }
    }
    // gameSyncModule exists once a set-up has got as far as creating it, so a reply without a
    // table to go to is logged and dropped.
    if (gameSyncModule) {
        gameSyncModule->ApplyMatchState(std::move(state));
    } else {
        engine::Log::Warning("[PoolGameView] MatchStateProxy: gameSyncModule is null, skipping ApplyMatchState.");
    }
}

engine::Routine PoolGameView::LeaveAfterViewerPopup() {
    co_await engine::WaitForSeconds(3.0f);
    LeaveGame();
}

// The action is taken by value because the routine resumes after the caller has returned; the
// coroutine keeps its own copy until then.
engine::Routine PoolGameView::AtEndOfFrame(std::function<void()> action) {
    co_await engine::WaitEndOfFrame();
    action();
}

// ---- Per frame -------------------------------------------------------------------------------------------------

void PoolGameView::Update() {
    // The call stack of the previous frame has unwound by now, so a table that was replaced during
    // its own shot can be freed, along with its tick.
    retiredTables_.clear();
    retiredTicks_.clear();
    GameplayModel* model = gameplayModel.Get();
    // 1
    if (model != nullptr && model->vc != nullptr) {
        // The view is kept at least 4.233333 wide and 2.032 high. At an aspect of 16:9 the width
        // needs 2.1167 / 1.7778 = 1.19 and the height 1.016, so 1.19 is used; at 2.2 the width
        // needs just 0.96 and the height decides.
        model->vc->orthographicSize = std::max(4.233333f * 0.5f / model->vc->Aspect(), 2.032f * 0.5f);
    }
    // 2
    if (!gameManager) {
        return;
    }
    const float dt = engine::Time::DeltaTime();
    // 3
    physicsTickManager->Tick(dt);
    // The tick can end a shot, and OnTurnEnd or another handler may then replace or release the
    // table, so it is tested again before the rest of the frame uses it.
    if (!gameManager) {
        return;
    }
    // A winner read from a loaded state ends the match as the local rules do.
    if (!matchEndShown && gameManager->winner && !gameManager->onShot) {
        // The wait for onShot keeps the notice back while balls still roll. ShowMatchEnd sets
        // matchEndShown and so runs once from here, except in tutorial and training, where it
        // returns without doing anything.
        ShowMatchEnd(nullptr);
    }
    // 4-5
    ballViewManager->UpdateVisuals();
    spinController->Update();
    // 6
    if (model != nullptr && timerManager && timerManager->ShouldRequestState(IsMyTurn(), *gameManager, *model)) {
        // FetchState is started and not a direct request, because it first waits for a lost
        // connection to return. On setUpRoutines_ that wait ends together with the table.
        setUpRoutines_->Start(FetchState());
    }
    // 7-8
    UpdatePowerBarPosition();
    if (inputState->Mode == InputMode::Shooting) {
        powerIndicatorController->UpdatePower(inputState->Power);
    }
    // 9
    if (inputState && inputState->Mode == InputMode::Aiming) {
        // The aim closes part of the gap to its target in each frame: with dt at 0.016 the factor
        // is 0.16, and from 0.1 s on it is 1. Clamp01 is what keeps a long frame from swinging
        // past the target, as LerpUnclamped has no limit of its own.
        const engine::Vector2 target = inputState->AimTarget.Normalized();
        inputState->AimDirection = engine::Vector2::LerpUnclamped(inputState->AimDirection, target,
                                                                  engine::Mathf::Clamp01(dt * 10.0f));
        VisualizeAim();
        TurnOffBallInHand();
    }
    // 10
    if (gameManager->state != "OpenTable") {
        ballViewManager->UpdateGlowEffects(gameManager.get(), model ? model->myServerIndex : std::nullopt,
                                           ShowGlowInFirstTurnAfterDecided, true);
        if (!matchEndShown) {
            _tableVisuals->UpdatePocketUI(); // it would bring the ball-in-hand cursor back
        }
    }
    // 11
    spinController->Update();
    // 12
    if (IsMyTurn()) {
        // A client either sends its aim or shows a received one, so a frame runs castModule or
        // castVisualizer but not both. A watcher has no turn of its own and takes the second
        // branch.
        if (castModule) {
            castModule->Tick(dt);
        }
    } else if (castVisualizer) {
        castVisualizer->Update();
    }
}

engine::Routine PoolGameView::FetchState() {
    if (currentMode != GameMode::Offline && networkSync) {
        // The request waits until the connection is back. The condition also passes when
        // networkSync is gone, so the routine does not wait on a released module.
        co_await engine::WaitFor([this] { return !networkSync || !networkSync->disconnected; });
    }
    if (gameSyncModule) {
        gameSyncModule->RequestStateAsync().Forget();
    }
}

bool PoolGameView::IsMyTurn() const {
    // A missing model, own index, table or turn player all give false. A watcher's -1 matches no
    // regular player index, so for a watcher no turn counts as its own.
    const GameplayModel* model = gameplayModel.Get();
    return model != nullptr && model->myServerIndex && gameManager && gameManager->turnPlayer != nullptr &&
           gameManager->turnPlayer->index == *model->myServerIndex;
}

bool PoolGameView::CheckForInputLock() {
    // The first reason that applies wins, so a lost connection is reported even while a shot runs.
    // Without a table the input is locked too, but inputLockReason keeps its former text.
    if (!gameManager) {
        return true;
    }
    if (networkSync && networkSync->disconnected) {
        inputLockReason = "Disconnected!";
        return true;
    }
    if (gameManager->state == "GameOver" || MatchIsOver()) {
        inputLockReason = "Game Over!";
        return true;
    }
    if (gameManager->onShot) {
        inputLockReason = "On Shot!";
        return true;
    }
    if (!IsMyTurn()) {
        inputLockReason = "Opponent's Turn!";
        return true;
    }
    inputLockReason.clear();
    return false;
}

// ---- Shot ------------------------------------------------------------------------------------------------------

void PoolGameView::StrikeShot(bool) {
    if (!gameManager || !_shotCalculator || !_shotSender) {
        return;
    }
    // A drag or a bot's aim may finish after the match was decided, for example while the end
    // waits for the last shot; such a stroke is neither played nor sent.
    if (MatchIsOver()) {
        engine::Log::Info("[PoolGameView] the match is over: the stroke is not played");
        return;
    }
    // One calculation feeds both the local table and the message, so the two describe the same
    // stroke. It reads the table as it stands before the shot and must therefore come before
    // StrikeCueBall.
    const ShotCalculator::CalculationResult result = _shotCalculator->CalculateShot(*inputState, *gameManager);
    engine::Log::Info("<color=yellow> " + pool::json::Write(result.NetworkShotData) + " </color>");
    // With a shotNumber of 3 the glow flag is on, with 4 it is off. OnDecided can turn it on again
    // later, whatever the number.
    ShowGlowInFirstTurnAfterDecided = gameManager->shotNumber < 4;
    gameManager->StrikeCueBall(result.ForceVector, result.TopSpin, result.SideSpin);
    const bool isBot = gameManager->turnPlayer != nullptr && gameManager->turnPlayer->isBot.value_or(false);
    _shotSender->SendShot(result.NetworkShotData, isBot);
    // Offline the clocks stand still while the balls roll. Just the run flag is cleared, so the
    // times keep their values, and the acknowledgement restarts the clocks through UpdateTimers.
    if (currentMode == GameMode::Offline && gameplayModel) {
        for (PlayerIconVisualizerUI* icon : {gameplayModel->player1Icon.Get(), gameplayModel->player2Icon.Get()}) {
            if (icon != nullptr) {
                icon->run = false;
            }
        }
    }
}

void PoolGameView::SendBroadcast(const GameSockets::CastRoot& castRoot) {
    if (gameProvider) {
        gameProvider->SendBroadcast(castRoot);
    }
}

// ---- Timers ----------------------------------------------------------------------------------------------------

void PoolGameView::UpdateTimers(const GameSockets::MatchRoot& root, std::string_view from) {
    GameplayModel* model = gameplayModel.Get();
    if (model == nullptr || !root.players || root.players->size() < 2) {
        return;
    }
    PlayerIconVisualizerUI* icon1 = model->player1Icon.Get();
    PlayerIconVisualizerUI* icon2 = model->player2Icon.Get();
    if (icon1 == nullptr || icon2 == nullptr) {
        return;
    }
    const GameSockets::Player& p0 = (*root.players)[0];
    const GameSockets::Player& p1 = (*root.players)[1];
    const std::optional<int> mine = model->myServerIndex;
    // player1Icon is the local player's. With own index 1 and players listed as 0 and 1, the
    // second player gets player1Icon and the first gets player2Icon. A watcher, or a client
    // without an index, sees the first listed player there.
    const bool firstIsLocal = !mine || *mine == -1 || *mine == p0.index;
    PlayerIconVisualizerUI* ui0 = firstIsLocal ? icon1 : icon2;
    PlayerIconVisualizerUI* ui1 = firstIsLocal ? icon2 : icon1;

    ui0->totalRedTime = root.extraTime;
    ui1->totalRedTime = root.extraTime;
    int used0 = p0.usedExtraTime;
    int used1 = p1.usedExtraTime;
    if (root.statusRecall == "TIMEDOUT") {
        const std::int64_t serverNow = MorvixExtensions::UTCNowWithOffset();
        // A state without its update time is charged nothing: the time-out counts from now. The late charge is the
        // whole seconds since the update, at most the match's extra time.
        const std::int64_t updated = root.updatedAt.value_or(serverNow);
        // An update time ahead of the clock gives a negative age, which counts as 0. With an extra
        // time of 60, 10 already used and an update 8500 ms ago, the charge is 8, so 18 are used
        // and the red time left is 42.
        const std::int64_t late = std::clamp<std::int64_t>((serverNow - updated) / 1000, 0,
                                                           static_cast<std::int64_t>(std::max(0.0f, root.extraTime)));
        const int dt = static_cast<int>(late);
        engine::Log::Info(engine::Format("Time From : {0} now : {1} server: {2} dt :{3}", from, serverNow, updated, dt));
        if (root.nowPlaying == p1.index) {
            used1 += dt;
        } else {
            used0 += dt;
        }
    }
    ui0->currentRedTime = root.extraTime - static_cast<float>(used0);
    ui1->currentRedTime = root.extraTime - static_cast<float>(used1);
    // SetTurnImageIndicator also sets the icon's run flag, and the choice of onTurn below reads
    // that flag. Both calls must therefore come first.
    ui0->SetTurnImageIndicator(root.nowPlaying.has_value() && *root.nowPlaying == p0.index);
    ui1->SetTurnImageIndicator(root.nowPlaying.has_value() && *root.nowPlaying == p1.index);
    // Without a turn start the turn starts now: the server clock's now, as the icons take server times.
    const std::int64_t start = root.turnStartedAt.value_or(MorvixExtensions::UTCNowWithOffset());
    PlayerIconVisualizerUI* onTurn = ui0->run ? ui0 : ui1;
    PlayerIconVisualizerUI* other = onTurn == ui0 ? ui1 : ui0;
    onTurn->SetTurnStartTime(start, root.turnDuration, root.extraTime);
    onTurn->run = true;
    // The waiting player's green bar is drawn full, and with run off it stays so. This also holds
    // before that icon had its first turn: both times are 0 then, which the icon draws as a full
    // bar.
    other->currentGreenTime = other->totalGreenTime;
    other->run = false;
}

void PoolGameView::StopTimers() {
    engine::Log::Info("Stopping timers");
    if (!gameplayModel) {
        return;
    }
    for (PlayerIconVisualizerUI* icon : {gameplayModel->player1Icon.Get(), gameplayModel->player2Icon.Get()}) {
        if (icon != nullptr) {
            // Just the green time is cleared. The red time stays, so the bar goes on showing how
            // much extra time was left when the clocks stopped.
            icon->currentGreenTime = 0;
            icon->run = false;
        }
    }
}

void PoolGameView::UpdatePlayerIconsOpacity() {
    GameplayModel* model = gameplayModel.Get();
    if (model == nullptr || !gameManager || gameManager->players.size() < 2) {
        return;
    }
    const int mine = model->myServerIndex.value_or(-1);
    const sim::PoolPlayer* local = nullptr;
    const sim::PoolPlayer* opponent = nullptr;
    for (const sim::PoolPlayer& p : gameManager->players) {
        if (p.index == mine && local == nullptr) {
            local = &p;
        } else if (p.index != mine && opponent == nullptr) {
            opponent = &p;
        }
    }
    // A watcher's index matches no player, so the first two in list order take the icons, in line
    // with the choice made in UpdateTimers.
    if (local == nullptr || opponent == nullptr) {
        local = &gameManager->players[0];
        opponent = &gameManager->players[1];
    }
    // The comparison below is by address. It works because turnPlayer is expected to point into
    // gameManager->players, where local and opponent point too.
    const sim::PoolPlayer* turn = gameManager->turnPlayer;
    if (PlayerIconVisualizerUI* icon = model->player1Icon.Get()) {
        icon->Transparent(turn == local);
    }
    if (PlayerIconVisualizerUI* icon = model->player2Icon.Get()) {
        icon->Transparent(turn == opponent);
    }
}

// ---- Turn flow -------------------------------------------------------------------------------------------------

void PoolGameView::OnTurnEnd() {
    // This runs inside the table's own event. In training the table is done when one ball or none
    // is left, and InitializeGame may then replace the very table that is raising the event. The
    // method therefore returns at once, and ReleaseSetUp keeps the old table until the next frame.
    if (currentMode == GameMode::Training && gameManager->balls.size() <= 1) {
        engine::Log::Info("🎯 All balls pocketed in Training! Resetting table...");
        InitializeGame(matchRootFactory ? matchRootFactory->CreateMatchRoot() : nullptr);
        return;
    }
    const bool mine = IsMyTurn();
    OnChangeTurn.Raise(mine);
    SetAimVisualsColor(mine);
    if (gameManager->winner && currentMode != GameMode::Training) {
        // Decided on this table: nobody plays on, and no foul or call notice follows the end.
        ShowMatchEnd(nullptr);
        // Offline no server reports the end, so the scene must be finished from here. Online the
        // decision is just shown at this point, and leaving waits for OnMatchEnded.
        if (currentMode == GameMode::Offline && !gameEndedOffline) {
            EndGameOffline(*gameManager->winner);
        }
        return;
    }
    // The aim, the cursor and the notices follow a moment later in a routine of the current
    // set-up, while a bot's turn below is started at once.
    setUpRoutines_->Start(AfterShotUI());
    const bool watching = !gameplayModel || gameplayModel->myServerIndex.value_or(-1) == -1;
    if (!mine && !watching && gameManager && gameManager->turnPlayer != nullptr &&
        gameManager->turnPlayer->isBot.value_or(false)) {
        StartBotTurn();
    }
}

void PoolGameView::ResetSpin() {
    // A running tween would write its own spin over the zero in a later frame, so it is killed
    // before the reset.
    if (tweenSpinCast) {
        tweenSpinCast->Kill();
        tweenSpinCast.reset();
    }
    if (spinController) {
        spinController->SetSpin(0, 0);
    } else if (inputState) {
        inputState->Spin = {};
    }
}

void PoolGameView::UpdatePowerBarPosition() {
    // Shown only on the local turn with no shot running, no cue ball being placed and no streamed drag; hidden
    // then too while the eight ball's pocket must be called.
    const bool barWanted = !(castVisualizer && castVisualizer->IsMoving()) &&
                           inputState->Mode != InputMode::PlacingCueBall && !gameManager->onShot && IsMyTurn() &&
                           !matchEndShown;
    // The argument means hide. It is true when the bar is not wanted, and otherwise follows
    // ShouldDeclare, so a wanted bar stays hidden until the pocket is called.
    powerIndicatorController->UpdatePosition(barWanted ? gameManager->ShouldDeclare() : true);
}

void PoolGameView::OnCastUpdate() {
    UpdatePowerBarPosition();
    // While the opponent moves the cue ball there is no line worth drawing, so the aim gives way
    // to the forced cursor; once the ball rests, the cursor goes and the aim returns.
    if (castVisualizer->IsMoving()) {
        TurnOffAimVisualize();
        ShowBallInHandCursor(true);
    } else {
        TurnOffBallInHand();
        VisualizeAim();
    }
    const GameSockets::CastRoot* cast = castVisualizer->LastOpponentCast();
    if (cast == nullptr || !cast->data || !inputState) {
        return;
    }
    // A newer cast replaces the tween in progress. The new one starts from the spin reached so
    // far, so the marker moves on without a jump.
    if (tweenSpinCast) {
        tweenSpinCast->Kill();
    }
    const engine::Vector2 from = inputState->Spin;
    const engine::Vector2 to{cast->data->spinX, cast->data->spinY};
    // Both lambdas share this progress value, which runs evenly from 0 to 1 in 0.1 s and lives as
    // long as they do. Going from spin 0 to 0.4, the value after 0.05 s is 0.2.
    auto t = std::make_shared<float>(0.0f);
    tweenSpinCast = engine::Tweens::To([t] { return *t; },
                                       [this, t, from, to](const float& v) {
                                           *t = v;
                                           ApplySpin(engine::Vector2::LerpUnclamped(from, to, v));
                                       },
                                       1.0f, 0.1f)
                        ->SetEase(engine::Ease::Linear)
                        ->SetTarget(this);
}

void PoolGameView::ApplySpin(engine::Vector2 spin) {
    if (spinController) {
        spinController->SetSpin(spin.x, spin.y);
    } else if (inputState) {
        inputState->Spin = spin;
    }
}

engine::Routine PoolGameView::AfterShotUI() {
    // The routine belongs to setUpRoutines_, which ReleaseSetUp ends before it touches the table,
    // so gameManager can be used after the wait without a test.
    co_await engine::WaitForSeconds(0.1f);
    ResetSpin();
    VisualizeAim();
    // As in the set-up, the cursor comes after the aim's redraw, which would turn it off again.
    // IsMyTurn is read after the turn has passed on, so the toast names the player who now has the
    // ball in hand.
    if (gameManager->ballInHand) {
        ShowBallInHandCursor(false);
        const bool watching = !gameplayModel || gameplayModel->myServerIndex.value_or(-1) == -1;
        if (!watching) {
            ShowToast(std::string(kFoulMine) + (IsMyTurn() ? kYou : kOpponent));
        }
    } else {
        TurnOffBallInHand();
    }
    if (gameManager->ShouldDeclare()) {
        ShowToast(kCallEight);
    }
}

void PoolGameView::OnDecided() {
    const bool watching = !gameplayModel || gameplayModel->myServerIndex.value_or(-1) == -1;
    if (!gameManager || watching) {
        return;
    }
    // The sides have just been settled, so the glow is wanted even past the shot limit that
    // StrikeShot applies. The next stroke sets the flag anew.
    ShowGlowInFirstTurnAfterDecided = true;
    engine::Prefs::SetInt("FirstMatch", 1);
    for (const sim::PoolPlayer& p : gameManager->players) {
        // myServerIndex can be read without a test here, since the watching check above has ruled
        // out a missing model, a missing value and -1.
        if (p.index == *gameplayModel->myServerIndex) {
            myBallColor = p.colorType;
            break;
        }
    }
    OnSidesDecided.Raise(myBallColor == sim::ColorType::Solids);
}

void PoolGameView::OnStateSynced(const MatchRootPtr& root) {
    // The clocks are set from the synced state first; the cue is then moved to the cue ball before
    // the aim is drawn.
    UpdateTimers(*root, "SyncModule");
    UpdatePlayerIconsOpacity();
    PlaceCueAtCueBall();
    VisualizeAim();
    if (IsMyTurn()) {
        ResetSpin();
    } else if (gameManager->turnPlayer != nullptr && gameManager->turnPlayer->isBot.value_or(false) &&
               !gameManager->onShot && gameplayModel && gameplayModel->myServerIndex.value_or(-1) != -1) {
        // A synced state can give the turn to a bot without a local turn end, so the bot is
        // started from here as well. The test of onShot keeps it from aiming while balls still
        // roll.
        StartBotTurn();
    }
    if (IMatchHUD* hud = IMatchHUD::Filled(); hud != nullptr && gameplayModel) {
        hud->RefreshObjectives(*gameplayModel, *root, gameplayModel->myServerIndex);
    }
}

void PoolGameView::OnShotAcknowledged(const MatchRootPtr& root) {
    if (!root) {
        return;
    }
    // Offline the acknowledgement carries the new state itself, so the clocks are restarted and
    // the state takes the same way in as a server reply. Online it is handed to OnServerPlayed, so
    // an acknowledgement and a pushed state are handled alike.
    if (currentMode == GameMode::Offline) {
        timerManager->Reset();
        UpdateTimers(*root, "");
        MatchStateProxy(root);
    } else if (networkSync) {
        networkSync->OnServerPlayed(*root);
    }
    engine::Log::Info(engine::Format("Move Ack received correctly ----- Shot number {0}",
                                     root->state ? root->state->shotNumber : 0));
    engine::Log::Info("Waiting for $PLAYED on #match");
}

void PoolGameView::OnMatchEnded(const MatchRootPtr& root) {
    // More than one state may report the same end. The first one taken sets matchEndHandled, and
    // later ones stop here, so the scene is not left twice.
    if (matchEndHandled) {
        return;
    }
    if (currentMode == GameMode::Offline) {
        matchEndHandled = true;
        if (gameManager) {
            gameManager->winner = root->winner;
        }
        StopTimers();
        ShowMatchEnd(root.get());
        const int mine = gameplayModel ? gameplayModel->myServerIndex.value_or(-1) : -1;
        OnGameOver.Raise(root->winner.has_value() && mine != -1 && *root->winner == mine);
        LeaveToMenu("Match Over!");
        return;
    }
    // This flag sits in networkSync, next to its own handling of the finished event. If it is
    // already set, the end is under way on that path; otherwise it is claimed below before the
    // routine starts.
    if (networkSync && networkSync->EndMatchCalled) {
        return;
    }
    matchEndHandled = true;
    if (networkSync) {
        networkSync->EndMatchCalled = true;
    }
    setUpRoutines_->Start(HandleOnlineMatchEnd(root));
}

engine::Routine PoolGameView::HandleOnlineMatchEnd(MatchRootPtr root) {
    // The last shot is played out before the result appears. A missing table also ends the wait.
    // In the meantime MatchIsOver already holds through matchEndHandled, so no new stroke can
    // begin.
    co_await engine::WaitFor([this] { return !gameManager || !gameManager->onShot; });
    if (gameManager) {
        gameManager->winner = root->winner;
    }
    StopTimers();
    ShowMatchEnd(root.get());
    // The notice stays readable for a moment before the page changes. The routine holds its own
    // shared root, so the state outlives the wait.
    co_await engine::WaitForSeconds(1.4f);
    GotoMatchResult(root);
}

void PoolGameView::EndGameOffline(int winnerIndex) {
    // OnTurnEnd tests this flag so that the end runs once, and MatchIsOver reads it to refuse
    // further strokes.
    gameEndedOffline = true;
    // The match is ended here: a later state reply with its winner must not leave the scene a second time.
    matchEndHandled = true;
    const bool won = gameplayModel && gameplayModel->myServerIndex && *gameplayModel->myServerIndex == winnerIndex;
    engine::Log::Info(std::string("🎉 OFFLINE GAME END - ") + (won ? "YOU WIN!" : "YOU LOSE!"));
    const std::string table = onlineBaselineRoot ? onlineBaselineRoot->gameTypeTable : std::string();
    OnMatchFinished.SafeRaise(won, won ? "WINNER" : "TURN_TIMEOUT", table, "Bot");
    engine::Log::Info(engine::Format("[PoolGameView] OnMatchFinished invoked (offline) — isWinner={0}, table={1}, "
                                     "hasSubscribers={2}",
                                     Bool(won), table, Bool(OnMatchFinished.HasHandlers())));
    OnGameOver.Raise(won);
    StopTimers();
    LeaveToMenu("Match Over!");
}

void PoolGameView::GotoMatchResult(MatchRootPtr matchRoot) {
    // This does nothing if the notice is already up; a caller that comes straight here still gets
    // the aim, clocks and input stopped.
    ShowMatchEnd(matchRoot.get());
    engine::Log::Info("---> Back to Menu [Go to MatchResult!]");
    app::IAppState* state = AppState();
    if (state != nullptr) {
        // This is set before the navigation. LeaveToMenu goes to the same destination but sets it
        // to false.
        state->SetIsMatchComplete(true);
    }
    MatchRootPtr root = matchRoot;
    if (!root && gameProvider && gameProvider->GetMatch() && gameProvider->GetMatch()->LastStartedMatch) {
        root = std::make_shared<GameSockets::MatchRoot>(*gameProvider->GetMatch()->LastStartedMatch);
    }
    const int mine = gameplayModel ? gameplayModel->myServerIndex.value_or(-1) : -1;
    const GameSockets::Player* myPlayer = nullptr;
    if (root && root->players) {
        for (const GameSockets::Player& p : *root->players) {
            if (p.index == mine) {
                myPlayer = &p;
                break;
            }
        }
    }
    bool claimables = false;
    if (myPlayer != nullptr && myPlayer->updates) {
        const auto& u = *myPlayer->updates;
        claimables = (u.claimables && !u.claimables->empty()) || (u.progressNotifs && !u.progressNotifs->empty());
        // Rewards are stored before the navigation below, so that they are in place when the next
        // page opens.
        StoreMatchRewards(u);
    }
    if (state != nullptr) {
        // The flag is written even when it is false, so a value left by an earlier match does not
        // carry over.
        state->SetUserHasClaimables(claimables);
    }
    engine::Log::Info(engine::Format("[GotoMatchResult] myServerIndex={0}, myPlayer={1}, hasClaimables={2}", mine,
                                     myPlayer != nullptr ? myPlayer->id : std::string("null"), Bool(claimables)));
    if (state != nullptr) {
        foundation::Navigator::Navigate(foundation::Navigator::Destination::AfterMatch);
    }
    if (matchRoot) {
        const bool watching = mine == -1;
        const bool won = matchRoot->winner.has_value() && !watching && *matchRoot->winner == mine;
        // An end cause without a JSON name gives null here, and its number is then reported as
        // text, so the event still carries a cause.
        const std::string* cause = PoolJsonEnumInfo(matchRoot->endCause).NameOf(matchRoot->endCause);
        const std::string endCause = cause != nullptr ? *cause : std::to_string(static_cast<int>(matchRoot->endCause));
        const std::string opponent = OpponentKind(*matchRoot);
        OnMatchFinished.SafeRaise(won, endCause, matchRoot->gameTypeTable, opponent);
        engine::Log::Info(engine::Format(
            "[PoolGameView] OnMatchFinished invoked — isWinner={0}, winner={1}, myIndex={2}, endCause={3}, table={4}, "
            "opponent={5}, hasSubscribers={6}",
            Bool(won), matchRoot->winner ? std::to_string(*matchRoot->winner) : std::string(), mine, endCause,
            matchRoot->gameTypeTable, opponent, Bool(OnMatchFinished.HasHandlers())));
    } else {
        OnMatchFinished.SafeRaise(false, std::string(), std::string(), "Player");
        engine::Log::Info(engine::Format(
            "[PoolGameView] OnMatchFinished invoked — isWinner={0}, winner={1}, myIndex={2}, endCause={3}, table={4}, "
            "opponent={5}, hasSubscribers={6}",
            Bool(false), std::string(), mine, std::string(), std::string(), "Player",
            Bool(OnMatchFinished.HasHandlers())));
    }
}

void PoolGameView::BackToMenu() { LeaveToMenu("Leave Button Clicked!"); }

void PoolGameView::LeaveToMenu(std::string_view why) {
    engine::Log::Info("---> Back to Menu [" + std::string(why) + "]");
    app::IAppState* state = AppState();
    if (state == nullptr) {
        return;
    }
    state->SetIsMatchComplete(false);
    // Without cancellatonTokenGO the token stays a default one. With it, the navigation is tied to
    // that object's life.
    engine::CancellationToken token;
    if (gameplayModel && gameplayModel->cancellatonTokenGO) {
        token = gameplayModel->cancellatonTokenGO->GetCancellationTokenOnDestroy();
    }
    foundation::Navigator::Navigate(foundation::Navigator::Destination::AfterMatch, token);
}

void PoolGameView::LeaveGame() {
    // The HUD's leave also leaves when the server never answers.
    hud::HUDManager* hudManager = gameplayModel ? gameplayModel->hudManager.Get() : nullptr;
    // A true result means that the HUD has taken over the leave, so nothing is sent or opened from
    // here.
    if (IMatchHUD* hud = IMatchHUD::Filled(); hud != nullptr && hudManager != nullptr && hud->Leave(*hudManager)) {
        return;
    }
    engine::Log::Info("---> Back to Menu [Leave Button Clicked!]");
    if (!gameProvider) {
        BackToMenu();
        return;
    }
    // The reply may come after the scene is gone, and the callback holds a plain this. The
    // reference to the game object is therefore tested before a member is touched.
    engine::Ref<engine::GameObject> self = GetGameObject();
    gameProvider->SendLeaveRequest([this, self](const Acknowledgement&) {
        if (!self) {
            return; // the scene ended meanwhile
        }
        GameSockets::Match* channel = gameProvider ? gameProvider->GetMatch() : nullptr;
        const int mine = gameplayModel ? gameplayModel->myServerIndex.value_or(-1) : -1;
        // Leaving counts as a loss: the opponent becomes the winner of the last started match,
        // which is then recorded as the last finished one too. For a watcher nobody wins by it, so
        // both records stay as they are.
        if (channel != nullptr && channel->LastStartedMatch && channel->LastStartedMatch->players && mine != -1) {
            if (const GameSockets::Player* other = Opponent(*channel->LastStartedMatch, mine)) {
                channel->LastStartedMatch->winner = other->index;
            }
            channel->LastFinishedMatch = channel->LastStartedMatch;
        }
        BackToMenu();
    });
}

// ---- Toasts and tutorial ---------------------------------------------------------------------------------------

void PoolGameView::ShowToast(const std::string& text) { sceneRoutines_.Start(Toast(text)); }

// The text is taken by value, as the routine outlives the caller's string. It runs on
// sceneRoutines_, so a toast is not cut off when a new set-up replaces the old.
engine::Routine PoolGameView::Toast(std::string text) {
    engine::GameObject* toast = gameplayModel ? gameplayModel->toastObject.Get() : nullptr;
    if (toast == nullptr) {
        engine::Log::Info("[PoolGameView] toast (no toast object in the scene): " + text);
        co_return;
    }
    // One after another: wait until the one on screen is hidden.
    co_await engine::WaitFor([this] {
        engine::GameObject* t = gameplayModel ? gameplayModel->toastObject.Get() : nullptr;
        return t == nullptr || !t->ActiveSelf();
    });
    // The object is looked up again, since it may have been destroyed during the wait; the
    // condition above passes in that case too.
    toast = gameplayModel ? gameplayModel->toastObject.Get() : nullptr;
    if (toast == nullptr || matchEndShown) {
        co_return; // the end's notice stays on screen
    }
    if (engine::Text* label = gameplayModel->toastText.Get()) {
        label->SetText(text);
    }
    toast->SetActive(true);
    co_await engine::WaitForSeconds(5.0f);
    // The end notice is written to the same object, so an older toast that wakes up after the end
    // must not hide it.
    if (matchEndShown) {
        co_return;
    }
    if (engine::GameObject* t = gameplayModel ? gameplayModel->toastObject.Get() : nullptr) {
        t->SetActive(false);
    }
    // Reached by a toast that stood for its full five seconds without the match ending; the early
    // exits above skip the event.
    OnNotics.Raise();
}

bool PoolGameView::MatchIsOver() const {
    // The terms cover different moments: the notice is up, the offline end ran, an end was
    // accepted but still waits for the last shot, the online end was called, or the table has a
    // winner. Testing just one of them would let a stroke through in between.
    return matchEndShown || gameEndedOffline || matchEndHandled || (networkSync && networkSync->EndMatchCalled) ||
           (gameManager && gameManager->winner.has_value());
}

void PoolGameView::ShowMatchEnd(const GameSockets::MatchRoot* root) {
    // Practice tables have no match to end: the tutorial and the training table lay out their own next table.
    if (matchEndShown || !gameManager || currentMode == GameMode::Tutorial || currentMode == GameMode::Training) {
        return;
    }
    // Set before the clean-up, so that VisualizeAim and ShowBallInHandCursor draw nothing more,
    // whoever calls them from now on.
    matchEndShown = true;
    // Whatever was under way stops at once: a drag, the computer player's aim, the clocks.
    if (botModule) {
        botModule->StopTurn();
    }
    if (inputState) {
        inputState->Reset();
        inputState->SpinSelectionMode = false;
    }
    if (powerIndicatorController) {
        powerIndicatorController->UpdatePower(0);
    }
    TurnOffAimVisualize();
    TurnOffBallInHand();
    StopTimers();

    const int mine = gameplayModel ? gameplayModel->myServerIndex.value_or(-1) : -1;
    // A winner in the given state takes precedence; without a state, or with none in it, the
    // table's own winner is used.
    const std::optional<int> winner = root != nullptr && root->winner ? root->winner : gameManager->winner;
    const bool watching = mine == -1;
    const bool won = !watching && winner && *winner == mine;
    const bool onTime = root != nullptr && root->endCause == GameSockets::MatchEndingCauseEnum::TURN_TIMEOUT;
    const bool left = root != nullptr && root->endCause == GameSockets::MatchEndingCauseEnum::LEAVED;
    // The black decided it on this table: the shooter keeps the turn, so a winner other than the shooter means the
    // black went down early or with a foul.
    const sim::PoolPlayer* shooter = gameManager->turnPlayer;
    // A time-out or a leave explains the end by itself, so the black is considered just when
    // neither applies and the table has reached "GameOver".
    const bool blackDecided = !onTime && !left && gameManager->state == "GameOver" && shooter != nullptr && winner;
    const bool shooterWon = blackDecided && shooter->index == *winner;
    const bool shooterMine = shooter != nullptr && shooter->index == mine;
    // Take shooter 0. If the winner is 0, the black was potted properly. If the winner is 1, the
    // shooter's colour decides: still solids or stripes means the black went down early, already
    // black means it fell with a foul.
    const bool early = blackDecided && shooter->colorType != sim::ColorType::Black;
    std::string reason, cause;
    if (onTime) {
        reason = won ? kEndTheirTime : kEndMyTime;
        cause = "on time";
    } else if (left) {
        // The winner is told that the other player left. A player who lost by leaving knows why,
        // so the text gives just the result.
        reason = won ? kEndTheyLeft : "";
        cause = "left";
    } else if (shooterWon) {
        reason = shooterMine ? kEndMyBlack : kEndTheirBlack;
        cause = "the black potted";
    } else if (blackDecided) {
        reason = early ? (shooterMine ? kEndMyBlackEarly : kEndTheirBlackEarly)
                       : (shooterMine ? kEndMyBlackFoul : kEndTheirBlackFoul);
        cause = early ? "the black potted early" : "the black potted with a foul";
    } else {
        cause = "decided by the server";
    }
    if (watching) {
        matchEndText = kEndOver;
    } else {
        matchEndText = std::string(won ? kEndWon : kEndLost) + (reason.empty() ? "" : " " + reason);
    }
    engine::Log::Info(engine::Format("[PoolGameView] Match over: {0}, {1} (winner={2}, myIndex={3})",
                                     watching ? "watched" : (won ? "won" : "lost"), cause,
                                     winner ? std::to_string(*winner) : std::string("none"), mine));
    // The text is written straight to the object and not through ShowToast, which would wait for
    // the toast on screen and then drop the text because matchEndShown is set.
    if (engine::GameObject* toast = gameplayModel ? gameplayModel->toastObject.Get() : nullptr) {
        if (engine::Text* label = gameplayModel->toastText.Get()) {
            label->SetText(matchEndText);
        }
        toast->SetActive(true);
    } else {
        engine::Log::Info("[PoolGameView] toast (no toast object in the scene): " + matchEndText);
    }
}

void PoolGameView::SetTutorialService(std::shared_ptr<hud::ITutorialService> service) {
    tutorialService = std::move(service);
}

void PoolGameView::ShowTutorialUI() {
    if (tutorialService && tutorialService->IsTutorialActive()) {
        engine::Log::Info(engine::Format("Tutorial UI: {0} ({1})", hud::ToString(tutorialService->CurrentStep()),
                                         tutorialService->ShotsTaken()));
    }
}

void PoolGameView::ShowTutorialCompletionPopup() { ShowCompletionPopup(false).Forget(); }

void PoolGameView::ShowAdvancedCompletionPopup() { ShowCompletionPopup(true).Forget(); }

engine::Task<void> PoolGameView::ShowCompletionPopup(bool advanced) {
    using Zolt::UI::Controller::UIController;
    engine::Ref<engine::GameObject> self = GetGameObject();
    engine::Ref<Zolt::UI::Controller::IUserInterface> page =
        co_await UIController::GetDialogAsync("TutorialCompletionPopup");
    if (!self) {
        co_return; // the scene ended while the page loaded
    }
    // The popup calls this later, so the scene is tested again. True goes on with the pro phase;
    // false, or a service that is gone, leads back to the menu.
    auto onResult = [this, self](bool advancedTutorial) {
        if (!self) {
            return;
        }
        if (advancedTutorial && tutorialService) {
            tutorialService->StartProPhase();
        } else {
            BackToMenu();
        }
    };
    IMatchHUD* hud = IMatchHUD::Filled();
    // If the service, the HUD or a usable page is missing, the player would be left on a finished
    // tutorial with no way on, so the scene is left instead.
    if (!tutorialService || hud == nullptr ||
        !hud->ShowTutorialCompletion(page.Get(), *tutorialService, advanced, std::move(onResult))) {
        engine::Log::Warning(
            "[PoolGameView] TutorialCompletionPopup not registered in UIController — falling back to BackToMenu.");
        BackToMenu();
    }
}

void PoolGameView::SetTutorialTrajectoryHintEnabled(hud::TutorialStep step, bool enabled) {
    if (aimVisualizer) {
        aimVisualizer->SetTutorialHintEnabled(step, enabled);
    }
}

void PoolGameView::ReloadTableLayout(MatchRootPtr root) {
    // Unlike InitializeGame, this keeps the modules and their subscriptions and replaces just the
    // layout on the existing table, so the tutorial can move to its next step without a new
    // set-up.
    if (!gameManager || !root) {
        return;
    }
    // The part of a step left over from the last shot is dropped, so the first shot on the new
    // layout does not start with borrowed time.
    physicsTickManager->Reset();
    base::Result<void> loaded = gameManager->InitializeBallsForTutorial(*root);
    if (loaded.Ok()) {
        loaded = gameManager->LoadMatchState(*root);
    }
    if (!loaded.Ok()) {
        engine::Log::Error("[PoolGameView] the tutorial layout does not load: " + loaded.GetError().Text());
        return;
    }
    sim::FollowListedOrder(*gameManager, *root->state->onTableBalls);
    // The layout brings balls of its own: the views of the old ones go, the new ones are drawn where they lie.
    if (ballViewManager) {
        ballViewManager->ResetVisuals();
        ballViewManager->UpdateAllBallViews();
    }
    inputState->ResetForTutorial();
    ResetSpin();
    TurnOffBallInHand();
    // What was drawn for the old layout is cleared before the aim is computed again from the new
    // positions.
    TurnOffAimVisualize();
    VisualizeAim();
}

// ---- Diagnostics -----------------------------------------------------------------------------------------------

void PoolGameView::LogCurrentMode() const {
    engine::Log::Info(engine::Format("Current Game Mode: {0}", GameModeName(currentMode)));
}

void PoolGameView::LogShotSyncService() const {
    if (!shotSyncService) {
        engine::Log::Info("shotSyncService: NULL (expected until Step 4)");
        return;
    }
    // The set-up builds one of three service types, so whatever is neither local nor tutorial is
    // reported as the online one.
    const char* name = dynamic_cast<LocalShotSyncService*>(shotSyncService.get())      ? "LocalShotSyncService"
                       : dynamic_cast<TutorialShotSyncService*>(shotSyncService.get()) ? "TutorialShotSyncService"
                                                                                       : "OnlineShotSyncService";
    engine::Log::Info(std::string("shotSyncService: ") + name);
}

void PoolGameView::SwitchToOfflineMode() {
    // This changes the mode and detaches the socket listener. The table and the modules already
    // built stay in place, including shotSyncService.
    currentMode = GameMode::Offline;
    if (networkSync) {
        networkSync->Cleanup();
    }
    engine::Log::Info("✅ Switched to Offline Mode!");
}

// ---- The scene model's objects ---------------------------------------------------------------------------------

void PoolGameView::TurnOffBallInHand() {
    // _tableVisuals is missing before its step of the set-up and again after ReleaseSetUp; the
    // cursor object is then switched off directly.
    if (_tableVisuals) {
        _tableVisuals->TurnOffBallInHand();
    } else if (gameplayModel) {
        SetActive(gameplayModel->ballInHandCursor, false);
    }
}

void PoolGameView::TurnOffHighlight() {
    GameplayModel* model = gameplayModel.Get();
    if (model == nullptr) {
        return;
    }
    SetActive(model->cue, false);
    SetActive(model->highlight, false);
    for (engine::LineShape* line : {LineOfSight(), AimLine(), CueBallTrajectory(), SLineOfSight(), SAimLine(),
                                    SCueBallTrajectory()}) {
        if (line != nullptr) {
            line->GetGameObject()->SetActive(false);
        }
    }
}

engine::SplineContainer* PoolGameView::splineContainer() const {
    // This and the accessors below give null when there is no model or the scene lacks the object,
    // so their callers must test the result.
    return gameplayModel ? gameplayModel->spline.Get() : nullptr;
}
engine::LineShape* PoolGameView::LineOfSight() const {
    return gameplayModel ? gameplayModel->lineOfSight.Get() : nullptr;
}
engine::LineShape* PoolGameView::AimLine() const { return gameplayModel ? gameplayModel->aimLine.Get() : nullptr; }
engine::LineShape* PoolGameView::CueBallTrajectory() const {
    return gameplayModel ? gameplayModel->cueBallTrajectory.Get() : nullptr;
}
engine::LineShape* PoolGameView::SLineOfSight() const {
    return gameplayModel ? gameplayModel->s_lineOfSight.Get() : nullptr;
}
engine::LineShape* PoolGameView::SAimLine() const { return gameplayModel ? gameplayModel->s_aimLine.Get() : nullptr; }
engine::LineShape* PoolGameView::SCueBallTrajectory() const {
    return gameplayModel ? gameplayModel->s_cueBallTrajectory.Get() : nullptr;
}
engine::GameObject* PoolGameView::Highlight() const {
    return gameplayModel ? gameplayModel->highlight.Get() : nullptr;
}
engine::SpriteRenderer* PoolGameView::HighLightRenderer() const {
    return gameplayModel ? gameplayModel->highLightRenderer.Get() : nullptr;
}
const std::vector<std::shared_ptr<engine::Texture>>& PoolGameView::HighlightSprites() const {
    // The result is a reference, so without a model it needs an empty list that outlives the call;
    // the member noSprites_ serves as that.
    return gameplayModel ? gameplayModel->highlightSprites : noSprites_;
}

// ---- Seams of the modules of other areas -----------------------------------------------------------------------

void PoolGameView::VisualizeAim() {
    if (matchEndShown) {
        TurnOffAimVisualize(); // nothing more to aim at
        return;
    }
    if (aimVisualizer) {
        aimVisualizer->UpdateTarget();
    }
}

void PoolGameView::TurnOffAimVisualize() {
    if (_tableVisuals) {
        _tableVisuals->ResetVisuals();
    }
}

void PoolGameView::ShowBallInHandCursor(bool force) {
    // After the end the cursor stays off even if a late routine or cast asks for it.
    if (_tableVisuals && !matchEndShown) {
        _tableVisuals->UpdateBallInHandCursor(force);
    }
}

// The bar shows the input's power; the argument is not read.
void PoolGameView::UpdatePower(float) {
    if (powerIndicatorController && inputState) {
        powerIndicatorController->UpdatePower(inputState->Power);
    }
}

void PoolGameView::SetAimVisualsColor(bool myTurn) {
    if (aimVisualizer) {
        aimVisualizer->SetVisualsColor(myTurn);
    }
}

void PoolGameView::PlaceCueAtCueBall() {
    GameplayModel* model = gameplayModel.Get();
    if (model == nullptr || !model->cue || !gameManager || gameManager->cueBall == nullptr) {
        return;
    }
    // The table's fixed-point position is turned into floats for drawing alone. Nothing is written
    // back, so float rounding cannot reach the table that the clients must compute alike.
    const sim::F64Vec3 p = gameManager->cueBall->Position;
    model->cue->GetTransform()->SetPosition({p.X().Float(), p.Y().Float(), 0.0f});
}

void PoolGameView::StartBotTurn() {
    if (botModule) {
        botModule->SimulateTurn();
    }
}

} // namespace match
