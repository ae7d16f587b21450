#pragma once
// A stand-in root view over the real table modules (ball views, input, aim aid, spin, power, table visuals) on
// the table scene built from the shipped art, run in the root view's per-frame order. Until the match scene's
// own root view exists the table tests and screenshots run on this.

#include "engine/core/Component.h"
#include "engine/render/Camera.h"
#include "match/aim/AimVisualizerModule.h"
#include "match/balls/BallViewManager.h"
#include "match/input/InputHandlerModule.h"
#include "match/table/PowerIndicatorController.h"
#include "match/table/SpinController.h"
#include "match/table/TableVisualsController.h"
#include "match/view/GameplayModel.h"
#include "match/view/IPoolGameView.h"
#include "match/view/InputState.h"
#include "match/view/PhysicsTickManager.h"
#include "match/view/ShotCalculator.h"
#include "sim/game/PoolGameManager.h"

#include <memory>
#include <string>
#include <vector>

namespace match::testing {

class TableRig final : public IPoolGameView {
public:
    // Builds the table scene under a new scene root, with `camera` as the scene's camera.
    TableRig(GameplayModel* model, engine::Camera* camera);
    ~TableRig() override;
    TableRig(const TableRig&) = delete;
    TableRig& operator=(const TableRig&) = delete;

    // Sets up on a match: the table (a training layout is taken as is), every table module.
    void InitializeGame(MatchRootPtr root) override;
    // One frame of the root view's order (after the engine's own frame step).
    void Frame();

    const std::string& MatchId() const override { return matchId; }
    const std::string& UserId() const override { return userId; }
    bool IsMyTurn() const override;
    sim::PoolGameManager* GameManager() const override { return gameManager.get(); }
    InputState* GetInputState() const override { return inputState.get(); }
    SpinController* GetSpinController() const override { return spinController.get(); }
    GameplayModel* GetGameplayModel() const override { return model; }
    hud::ITutorialService* TutorialService() const override { return nullptr; }
    BallViewManager* GetBallViewManager() const override { return ballViewManager.get(); }
    TimerManager* GetTimerManager() const override { return nullptr; }
    CastVisualizer* GetCastVisualizer() const override { return nullptr; }
    NetworkSyncModule* GetNetworkSyncModule() const override { return nullptr; }
    bool CheckForInputLock() override;
    void ShowToast(const std::string& text) override { toasts.push_back(text); }
    void UpdatePower(float) override;
    void VisualizeAim() override;
    void TurnOffAimVisualize() override;
    void TurnOffBallInHand() override;
    void TurnOffHighlight() override;
    void ShowBallInHandCursor(bool force) override;
    void StrikeShot(bool allowChangeShotNumber) override;
    void SendBroadcast(const GameSockets::CastRoot&) override {}
    void StopTimers() override {}
    void UpdateTimers(const GameSockets::MatchRoot&, std::string_view) override {}
    void BackToMenu() override {}
    engine::SplineContainer* splineContainer() const override { return model->spline.Get(); }
    engine::LineShape* LineOfSight() const override { return model->lineOfSight.Get(); }
    engine::LineShape* AimLine() const override { return model->aimLine.Get(); }
    engine::LineShape* CueBallTrajectory() const override { return model->cueBallTrajectory.Get(); }
    engine::LineShape* SLineOfSight() const override { return model->s_lineOfSight.Get(); }
    engine::LineShape* SAimLine() const override { return model->s_aimLine.Get(); }
    engine::LineShape* SCueBallTrajectory() const override { return model->s_cueBallTrajectory.Get(); }
    engine::GameObject* Highlight() const override { return model->highlight.Get(); }
    engine::SpriteRenderer* HighLightRenderer() const override { return model->highLightRenderer.Get(); }
    const std::vector<std::shared_ptr<engine::Texture>>& HighlightSprites() const override {
        return model->highlightSprites;
    }
    GameMode CurrentMode() const override { return GameMode::Training; }
    void ReloadTableLayout(MatchRootPtr) override {}
    IGameProvider* GameProvider() const override { return nullptr; }
    void SetTutorialService(std::shared_ptr<hud::ITutorialService>) override {}
    void MatchStateProxy(MatchRootPtr) override {}
    void ShowTutorialUI() override {}
    void ShowTutorialCompletionPopup() override {}
    void ShowAdvancedCompletionPopup() override {}

    GameplayModel* model;
    engine::Camera* camera;
    engine::Ref<engine::GameObject> sceneRoot;
    std::string matchId, userId;
    MatchRootPtr root;
    std::unique_ptr<sim::PoolGameManager> gameManager;
    std::unique_ptr<PhysicsTickManager> physicsTickManager;
    std::unique_ptr<BallViewManager> ballViewManager;
    std::unique_ptr<InputState> inputState;
    std::unique_ptr<PowerIndicatorController> powerIndicatorController;
    std::unique_ptr<SpinController> spinController;
    std::unique_ptr<InputHandlerModule> inputHandler;
    std::unique_ptr<AimVisualizerModule> aimVisualizer;
    std::unique_ptr<TableVisualsController> tableVisuals;
    std::unique_ptr<ShotCalculator> shotCalculator;
    bool showGlowInFirstTurnAfterDecided = false;

    std::vector<std::string> toasts;
    std::vector<GameSockets::PoolShot> struck;
};

} // namespace match::testing
