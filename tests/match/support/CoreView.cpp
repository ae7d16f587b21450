/*
 * Wires a match around one sim::PoolGameManager and records what its parts report back.
 * InitializeGame builds the parts and must run before Shoot, Play or ReloadTableLayout. A stroke
 * goes both to the game manager and to the shot sender; the driver then ticks the physics frame by
 * frame. Matches come back through subscriptions, and those reaching MatchStateProxy are applied
 * by the sync module.
 */
#include "tests/match/support/CoreView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "match/tutorial/ITutorialService.h"
#include "match/modes/LocalShotSyncService.h"
#include "match/modes/OnlineShotSyncService.h"
#include "match/modes/TutorialShotSyncService.h"
#include "match/view/GameplayModel.h"
#include "match/view/PlayerIconVisualizerUI.h"
#include "net/auth/Authenticator.h"
#include "sim/game/LiveOrder.h"

#include <gtest/gtest.h>

namespace match::testing {

CoreView::CoreView(GameMode mode, GameplayModel* model, IGameProvider* provider, std::string onlineUserId)
    : mode(mode), model(model), provider(provider), onlineUserId(std::move(onlineUserId)) {
    // The callback captures this view, so the driver object is destroyed with it. Until
    // InitializeGame has built the tick manager, a frame does nothing here.
    engine::GameObject* go = engine::GameObject::Create("CoreViewDriver");
    go->AddComponent<FrameDriver>()->onUpdate = [this] {
        if (physicsTickManager) {
            physicsTickManager->Tick(engine::Time::DeltaTime());
        }
    };
    driver = go;
    if (model != nullptr) {
        model->gameView = this;
    }
}

CoreView::~CoreView() {
    engine::Object::Destroy(driver.Get());
    // Each part is dropped before the ones it was built from: the sender and sync module before
    // the sync service, and the tick manager before the game manager, which goes later with the
    // members.
    shotSender.reset();
    gameSyncModule.reset();
    shotSyncService.reset();
    physicsTickManager.reset();
    // Another view may have taken over the same model since; its pointers are then left alone.
    if (model != nullptr && model->gameView == this) {
        model->gameView = nullptr;
        model->gameManager = nullptr;
    }
}

bool CoreView::IsMyTurn() const {
    return model != nullptr && model->myServerIndex && gameManager && gameManager->turnPlayer != nullptr &&
           gameManager->turnPlayer->index == *model->myServerIndex;
}

bool CoreView::CheckForInputLock() {
    return !gameManager || gameManager->state == "GameOver" || gameManager->onShot || !IsMyTurn();
}

void CoreView::InitializeGame(MatchRootPtr root) {
    // On a repeated call the old parts go before the game manager they were built from is replaced
    // below. The recorded lists and counters are not cleared and keep growing.
    shotSender.reset();
    gameSyncModule.reset();
    shotSyncService.reset();
    physicsTickManager.reset();

    baselineRoot = root;
    matchId = root->matchId;
    const auto& players = *root->players;
    const auto user = Tavrin::Network::Auth::Authenticator::User();
    // Online, a signed-in user wins over the constructor's id, even when its own id is missing and
    // gives an empty string. Other modes play as the first listed player.
    userId = mode == GameMode::Online ? (user ? user->UserId.value_or("") : onlineUserId) : players[0].id;
    // Stays -1 when no player has the id. With p1 at index 1 and p2 at index 2, user p2 gives 2,
    // which IsMyTurn compares with the turn player's index.
    int myIndex = -1;
    for (const GameSockets::Player& p : players) {
        if (p.id == userId) {
            myIndex = p.index;
            break;
        }
    }
    if (model != nullptr) {
        model->myServerIndex = myIndex;
    }

    gameManager = std::make_unique<sim::PoolGameManager>(GameModeName(mode));
    if (model != nullptr) {
        model->gameManager = gameManager.get();
    }
    // These modes lay out their balls first, and the match state is loaded on top. The checks are
    // non-fatal: a failed one marks the test and the set-up carries on.
    if (mode == GameMode::Training) {
        EXPECT_TRUE(gameManager->InitializeBallsForTraining(*root).Ok());
    } else if (mode == GameMode::Tutorial) {
        EXPECT_TRUE(gameManager->InitializeBallsForTutorial(*root).Ok());
    }
    EXPECT_TRUE(gameManager->LoadMatchState(*root).Ok());
    sim::FollowListedOrder(*gameManager, *root->state->onTableBalls);
    physicsTickManager = std::make_unique<PhysicsTickManager>(*gameManager);
    inputState = std::make_unique<InputState>();

    // The tutorial needs SetTutorialService called beforehand and online needs a provider, as both
    // are dereferenced here.
    switch (mode) {
    case GameMode::Offline:
    case GameMode::Training:
        shotSyncService = std::make_unique<LocalShotSyncService>(*gameManager, *this, root);
        break;
    case GameMode::Tutorial:
        shotSyncService = std::make_unique<TutorialShotSyncService>(*gameManager, *this, root, *tutorialService);
        break;
    case GameMode::Online: shotSyncService = std::make_unique<OnlineShotSyncService>(*provider); break;
    }

    gameSyncModule = std::make_unique<GameSyncModule>(*gameManager, *shotSyncService, *this);
    gameSyncModule->OnStateSynced.Subscribe([this](const MatchRootPtr& r) { synced.push_back(r); });
    gameSyncModule->OnMatchEnded.Subscribe([this](const MatchRootPtr& r) { matchEnded.push_back(r); });
    gameSyncModule->OnSyncError.Subscribe([this](const std::string& e) { syncErrors.push_back(e); });

    shotCalculator = std::make_unique<ShotCalculator>(*model);
    shotSender = std::make_unique<ShotSender>(*shotSyncService);
    gameSyncModule->FollowSentShots(shotSender.get());
    shotSender->OnShotAcknowledged.Subscribe([this](const MatchRootPtr& r) {
        acknowledged.push_back(r);
        // Offline and online the acknowledged match is a state for the view; training and tutorial only log.
        if (this->mode == GameMode::Offline || this->mode == GameMode::Online) {
            MatchStateProxy(r);
        }
    });
    shotSender->OnShotError.Subscribe([this](const std::string& text) { ShowToast(text); });
    shotSender->OnHardSyncRequired.Subscribe([this] {
        ++hardSyncs;
        gameSyncModule->RequestStateAsync().Forget();
    });
    if (mode != GameMode::Tutorial) {
        gameManager->OnTurnEnd.Subscribe([this] { ++turnEnds; });
    }
}

void CoreView::Shoot(float aimX, float aimY, float power, float spinX, float spinY) {
    inputState->AimDirection = {aimX, aimY};
    inputState->Power = power;
    inputState->Spin = {spinX, spinY};
    StrikeShot(true);
}

void CoreView::Play(const GameSockets::PoolShot& shot) {
    // Takes the cue ball's place from the shot and bypasses the calculator and inputState, so the
    // given raw numbers are both struck and sent.
    gameManager->cueBall->Position = sim::F64Vec3(shot.cueBallX, shot.cueBallY, std::int64_t{0});
    gameManager->StrikeCueBall(sim::F64Vec2(shot.shotDirectionX, shot.shotDirectionY), sim::F64(shot.topSpin),
                               sim::F64(shot.sideSpin));
    struck.push_back(shot);
    const bool isBot = gameManager->turnPlayer != nullptr && gameManager->turnPlayer->isBot.value_or(false);
    shotSender->SendShot(shot, isBot);
    if (mode == GameMode::Offline) {
        StopTimers();
    }
}

void CoreView::StrikeShot(bool) {
    // Calculated before the strike, while the table still stands as it was aimed on. One result
    // feeds both the local strike and the sent shot.
    ShotCalculator::CalculationResult result = shotCalculator->CalculateShot(*inputState, *gameManager);
    struck.push_back(result.NetworkShotData);
    gameManager->StrikeCueBall(result.ForceVector, result.TopSpin, result.SideSpin);
    const bool isBot = gameManager->turnPlayer != nullptr && gameManager->turnPlayer->isBot.value_or(false);
    shotSender->SendShot(result.NetworkShotData, isBot);
    if (mode == GameMode::Offline) {
        StopTimers();
    }
}

void CoreView::StopTimers() {
    if (model == nullptr) {
        return;
    }
    for (PlayerIconVisualizerUI* icon : {model->player1Icon.Get(), model->player2Icon.Get()}) {
        if (icon != nullptr) {
            icon->currentGreenTime = 0;
            icon->run = false;
        }
    }
}

void CoreView::UpdateTimers(const GameSockets::MatchRoot&, std::string_view from) {
    timerUpdates.emplace_back(from);
}

void CoreView::ReloadTableLayout(MatchRootPtr root) {
    calls.push_back("ReloadTableLayout");
    // Physics is reset before the balls are rebuilt. The game manager object is kept, so the parts
    // built from it need no rebuilding.
    physicsTickManager->Reset();
    EXPECT_TRUE(gameManager->InitializeBallsForTutorial(*root).Ok());
    EXPECT_TRUE(gameManager->LoadMatchState(*root).Ok());
    sim::FollowListedOrder(*gameManager, *root->state->onTableBalls);
    inputState->ResetForTutorial();
}

void CoreView::MatchStateProxy(MatchRootPtr state) {
    // An empty state is dropped, leaving the table as it is.
    if (!state) {
        return;
    }
    gameSyncModule->ApplyMatchState(std::move(state));
}

} // namespace match::testing
