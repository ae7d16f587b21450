/*
 * Drives the table modules for one match at a time, with a GameplayModel and camera that the
 * caller owns. The constructor builds the scene and registers the rig as the model's view, but the
 * modules exist only once InitializeGame has run. From then on Frame steps physics first,
 * refreshes the views from the result and ticks the event queue last. Modules call back through
 * the view methods, which forward to whichever module exists. Shots go through StrikeShot, which
 * records them for the test before they hit the simulated table.
 */
#include "tests/match/support/TableRig.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/WorldRenderers.h"
#include "foundation/events/Simulation.h"
#include "match/table/TableScene.h"

#include <algorithm>
#include <cmath>

namespace match::testing {

TableRig::TableRig(GameplayModel* m, engine::Camera* c) : model(m), camera(c) {
    sceneRoot = engine::GameObject::Create("Table Scene");
    TableScene::Build(*model, sceneRoot.Get(), camera);
    model->gameView = this;
}

// The modules reset here were built with raw pointers to the table or the ball views, so they go
// before gameManager does. The model is cleared only if it still points at this rig, which leaves
// a view registered later in place.
TableRig::~TableRig() {
    inputHandler.reset();
    aimVisualizer.reset();
    ballViewManager.reset(); // the views go before the table they watch
    gameManager.reset();
    if (model->gameView == this) {
        model->gameView = nullptr;
        model->gameManager = nullptr;
    }
}

// Can be called again for a new match: input and ball views are dropped before the table they
// point to is replaced. The root must have at least one player, because the first one becomes the
// local user.
void TableRig::InitializeGame(MatchRootPtr r) {
    inputHandler.reset();
    ballViewManager.reset();
    root = std::move(r);
    matchId = root->matchId;
    userId = (*root->players)[0].id;
    model->myServerIndex = (*root->players)[0].index;
    aimVisualizer.reset();
    tableVisuals.reset();
    gameManager = std::make_unique<sim::PoolGameManager>("Training");
    (void)gameManager->InitializeBallsForTraining(*root);
    // A failed load marks the test as failed but does not stop the setup, so the modules are still
    // built.
    if (auto loaded = gameManager->LoadMatchState(*root); !loaded.Ok()) {
        ADD_FAILURE() << loaded.GetError().Text();
    }
    model->gameManager = gameManager.get();
    physicsTickManager = std::make_unique<PhysicsTickManager>(*gameManager);
    ballViewManager = std::make_unique<BallViewManager>(gameManager.get(), model->ballTemplate.Get(),
                                                        sceneRoot->GetTransform());
    ballViewManager->Initialize();
    inputState = std::make_unique<InputState>();
    powerIndicatorController = std::make_unique<PowerIndicatorController>(model);
    spinController = std::make_unique<SpinController>(model, inputState.get());
    inputHandler = std::make_unique<InputHandlerModule>(this, inputState.get(), gameManager.get(), model);
    aimVisualizer = std::make_unique<AimVisualizerModule>(this, gameManager.get(), ballViewManager.get());
    shotCalculator = std::make_unique<ShotCalculator>(*model);
    tableVisuals = std::make_unique<TableVisualsController>(model, gameManager.get(), inputState.get(),
                                                            aimVisualizer.get());
    // The cursor starts hidden and comes back below only if the loaded state has the ball in hand.
    TurnOffBallInHand();
    aimVisualizer->SetVisualsColor(IsMyTurn());
    ballViewManager->UpdateVisuals();
    if (gameManager->ballInHand) {
        ShowBallInHandCursor(false);
    }
    VisualizeAim();
}

// False until a match is set up, as there is then no table or turn player to compare with.
bool TableRig::IsMyTurn() const {
    return model->myServerIndex && gameManager && gameManager->turnPlayer != nullptr &&
           gameManager->turnPlayer->index == *model->myServerIndex;
}

bool TableRig::CheckForInputLock() {
    return !gameManager || gameManager->state == "GameOver" || gameManager->onShot || !IsMyTurn();
}

void TableRig::Frame() {
    const float dt = engine::Time::DeltaTime();
    if (camera) {
        const float aspect = static_cast<float>(camera->PixelWidth()) / static_cast<float>(camera->PixelHeight());
        // Fits both table dimensions, taking the size as half the view height. At 1280 x 720 the
        // width needs 2.1167 / 1.7778 = 1.19, more than the 1.016 for the height, so width
        // decides; past an aspect of about 2.08 height does.
        camera->orthographicSize = std::max(4.233333f * 0.5f / aspect, 2.032f * 0.5f);
    }
    if (!gameManager) {
        return;
    }
    physicsTickManager->Tick(dt);
    ballViewManager->UpdateVisuals();
    spinController->Update();
    const bool show = inputState->Mode != InputMode::PlacingCueBall && !gameManager->onShot && IsMyTurn();
    // While placing the cue ball, during a shot or off turn the flag is true whatever
    // ShouldDeclare says.
    powerIndicatorController->UpdatePosition(show ? gameManager->ShouldDeclare() : true);
    if (inputState->Mode == InputMode::Shooting) {
        powerIndicatorController->UpdatePower(inputState->Power);
    }
    if (inputState->Mode == InputMode::Aiming) {
        const engine::Vector2 target = inputState->AimTarget.Normalized();
        // Eases towards the target: at 60 frames a second each frame covers a sixth of the
        // remaining gap. The clamp stops a frame longer than 0.1 s from overshooting, since the
        // lerp itself has no limit.
        inputState->AimDirection = engine::Vector2::LerpUnclamped(inputState->AimDirection, target,
                                                                  std::clamp(dt * 10.0f, 0.0f, 1.0f));
        VisualizeAim();
        TurnOffBallInHand();
    }
    if (gameManager->state != "OpenTable") {
        ballViewManager->UpdateGlowEffects(gameManager.get(), model->myServerIndex, showGlowInFirstTurnAfterDecided, true);
        tableVisuals->UpdatePocketUI();
    }
    spinController->Update();
    Kavo::EventManager::Simulation::Tick();
}

// The argument is ignored; the bar shows the power held in inputState, the same source Frame
// reads.
void TableRig::UpdatePower(float) {
    if (powerIndicatorController && inputState) {
        powerIndicatorController->UpdatePower(inputState->Power);
    }
}

void TableRig::VisualizeAim() {
    if (aimVisualizer) {
        aimVisualizer->UpdateTarget();
    }
}

void TableRig::TurnOffAimVisualize() {
    if (tableVisuals) {
        tableVisuals->ResetVisuals();
    }
}

void TableRig::TurnOffBallInHand() {
    if (tableVisuals) {
        tableVisuals->TurnOffBallInHand();
    }
}

void TableRig::TurnOffHighlight() {
    if (model->cue) {
        model->cue->SetActive(false);
    }
    if (model->highlight) {
        model->highlight->SetActive(false);
    }
    if (aimVisualizer) {
        aimVisualizer->HideAllLines();
    }
}

void TableRig::ShowBallInHandCursor(bool force) {
    if (tableVisuals) {
        tableVisuals->UpdateBallInHandCursor(force);
    }
}

// Needs a match set up first. The shot is worked out before the strike, while the table still
// holds the state the player aimed on. The list of struck shots is not cleared by InitializeGame,
// so it runs across matches.
void TableRig::StrikeShot(bool) {
    const ShotCalculator::CalculationResult shot = shotCalculator->CalculateShot(*inputState, *gameManager);
    struck.push_back(shot.NetworkShotData);
    gameManager->StrikeCueBall(shot.ForceVector, shot.TopSpin, shot.SideSpin);
}

} // namespace match::testing
