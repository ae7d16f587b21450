#pragma once
// A stand-in root view that runs the real headless match core: the table, the physics tick, the shot calculation
// and sending, the mode's sync service and the reconciliation, wired the way the match scene wires them. It
// records what the view is asked to show. Tests drive it frame by frame through the engine's frame loop.

#include "engine/core/Component.h"
#include "net/socket/IGameProvider.h"
#include "match/modes/GameMode.h"
#include "match/modes/IShotSyncService.h"
#include "match/view/GameSyncModule.h"
#include "match/view/IPoolGameView.h"
#include "match/view/InputState.h"
#include "match/view/PhysicsTickManager.h"
#include "match/view/ShotCalculator.h"
#include "match/view/ShotSender.h"
#include "sim/game/PoolGameManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace match::testing {

// Calls a function in the behaviour update phase of every frame.
class FrameDriver final : public engine::Behaviour {
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
};

class CoreView final : public IPoolGameView {
public:
    // `provider` is the online transport (Online mode) or null.
    CoreView(GameMode mode, GameplayModel* model, IGameProvider* provider = nullptr, std::string onlineUserId = {});
    ~CoreView() override;
    CoreView(const CoreView&) = delete;
    CoreView& operator=(const CoreView&) = delete;

    // Sets the aim, power and spin of the stroke and strikes it.
    void Shoot(float aimX, float aimY, float power, float spinX = 0, float spinY = 0);
    // Strikes a shot given by its raw values from its cue-ball position, and sends it.
    void Play(const GameSockets::PoolShot& shot);
    // Whether the set-up's reconciliation and sync service have nothing left running.
    bool Idle() const { return gameManager && !gameManager->onShot; }

    // IPoolGameView
    void InitializeGame(MatchRootPtr root) override;
    const std::string& MatchId() const override { return matchId; }
    const std::string& UserId() const override { return userId; }
    bool IsMyTurn() const override;
    sim::PoolGameManager* GameManager() const override { return gameManager.get(); }
    InputState* GetInputState() const override { return inputState.get(); }
    SpinController* GetSpinController() const override { return nullptr; }
    GameplayModel* GetGameplayModel() const override { return model; }
    hud::ITutorialService* TutorialService() const override { return tutorialService.get(); }
    BallViewManager* GetBallViewManager() const override { return ballViews; }
    TimerManager* GetTimerManager() const override { return nullptr; }
    CastVisualizer* GetCastVisualizer() const override { return nullptr; }
    NetworkSyncModule* GetNetworkSyncModule() const override { return nullptr; }
    bool CheckForInputLock() override;
    void ShowToast(const std::string& text) override { toasts.push_back(text); }
    void UpdatePower(float) override {}
    void VisualizeAim() override {}
    void TurnOffAimVisualize() override {}
    void TurnOffBallInHand() override { ++ballInHandOff; }
    void TurnOffHighlight() override { ++highlightOff; }
    void ShowBallInHandCursor(bool) override {}
    void StrikeShot(bool allowChangeShotNumber) override;
    void SendBroadcast(const GameSockets::CastRoot& cast) override {
        if (provider != nullptr) {
            provider->SendBroadcast(cast);
        }
    }
    void StopTimers() override;
    void UpdateTimers(const GameSockets::MatchRoot& root, std::string_view from) override;
    void BackToMenu() override { ++backToMenu; }
    engine::SplineContainer* splineContainer() const override { return nullptr; }
    engine::LineShape* LineOfSight() const override { return nullptr; }
    engine::LineShape* AimLine() const override { return nullptr; }
    engine::LineShape* CueBallTrajectory() const override { return nullptr; }
    engine::LineShape* SLineOfSight() const override { return nullptr; }
    engine::LineShape* SAimLine() const override { return nullptr; }
    engine::LineShape* SCueBallTrajectory() const override { return nullptr; }
    engine::GameObject* Highlight() const override { return nullptr; }
    engine::SpriteRenderer* HighLightRenderer() const override { return nullptr; }
    const std::vector<std::shared_ptr<engine::Texture>>& HighlightSprites() const override { return noSprites; }
    GameMode CurrentMode() const override { return mode; }
    void ReloadTableLayout(MatchRootPtr root) override;
    IGameProvider* GameProvider() const override { return provider; }
    void SetTutorialService(std::shared_ptr<hud::ITutorialService> service) override {
        tutorialService = std::move(service);
    }
    void MatchStateProxy(MatchRootPtr state) override;
    void ShowTutorialUI() override { calls.push_back("ShowTutorialUI"); }
    void ShowTutorialCompletionPopup() override { calls.push_back("ShowTutorialCompletionPopup"); }
    void ShowAdvancedCompletionPopup() override { calls.push_back("ShowAdvancedCompletionPopup"); }

    GameMode mode;
    GameplayModel* model;
    IGameProvider* provider;
    std::string onlineUserId;
    std::string matchId;
    std::string userId;
    MatchRootPtr baselineRoot;
    std::unique_ptr<sim::PoolGameManager> gameManager;
    std::unique_ptr<PhysicsTickManager> physicsTickManager;
    std::unique_ptr<InputState> inputState;
    std::unique_ptr<IShotSyncService> shotSyncService;
    std::unique_ptr<GameSyncModule> gameSyncModule;
    std::unique_ptr<ShotCalculator> shotCalculator;
    std::unique_ptr<ShotSender> shotSender;
    std::shared_ptr<hud::ITutorialService> tutorialService;
    BallViewManager* ballViews = nullptr; // the test's, when it has ball views

    // What the view was asked to do.
    std::vector<std::string> toasts;
    std::vector<std::string> calls;
    std::vector<std::string> syncErrors;
    std::vector<MatchRootPtr> synced;
    std::vector<MatchRootPtr> acknowledged;
    std::vector<MatchRootPtr> matchEnded;
    std::vector<GameSockets::PoolShot> struck;
    std::vector<std::string> timerUpdates;
    int hardSyncs = 0;
    int backToMenu = 0;
    int ballInHandOff = 0;
    int highlightOff = 0;
    int turnEnds = 0;

private:
    std::vector<std::shared_ptr<engine::Texture>> noSprites;
    engine::Ref<engine::GameObject> driver;
};

} // namespace match::testing
