#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/task/Routine.h"
#include "engine/task/Task.h"
#include "engine/tween/Tween.h"
#include "match/tutorial/TutorialStep.h"
#include "match/modes/IMatchRootFactory.h"
#include "match/modes/IShotSyncService.h"
#include "match/view/IPoolGameView.h"
#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/table/ColorType.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {
class IAppState;
}

namespace match {

class CastModule;
class CastVisualizer;
class CueShotEffectController;
class AimVisualizerModule;
class BotModule;
class GameSyncModule;
class InputHandlerModule;
class NetworkSyncModule;
class PhysicsTickManager;
class PowerIndicatorController;
class TableVisualsController;
class ShotCalculator;
class ShotSender;
class TimerManager;

// The root of the match scene ("PoolGameplayScene"). When the scene starts it picks the mode, gets the first
// match, decides whether the user plays or only watches, and builds every module of the match, which it owns
// until the scene ends or the next set-up (a training re-rack) replaces them; once per frame it drives them in a
// fixed order; it handles the turns, the states that arrive, the acknowledged shots and the end of the match.
//
// The modules that draw the table, read the touches, stream the aim and play the computer opponent (ball views,
// input, aim, spin, power and table visuals, aim streaming, the bot) belong to their own areas.
class PoolGameView final : public engine::Behaviour, public IPoolGameView {
public:
    PoolGameView();
    ~PoolGameView() override;

    // IPoolGameView, in slot order.
    void InitializeGame(MatchRootPtr root) override;
    const std::string& MatchId() const override { return matchId; }
    const std::string& UserId() const override { return userId; }
    bool IsMyTurn() const override;
    sim::PoolGameManager* GameManager() const override { return gameManager.get(); }
    InputState* GetInputState() const override { return inputState.get(); }
    SpinController* GetSpinController() const override { return spinController.get(); }
    GameplayModel* GetGameplayModel() const override { return gameplayModel.Get(); }
    hud::ITutorialService* TutorialService() const override { return tutorialService.get(); }
    BallViewManager* GetBallViewManager() const override { return ballViewManager.get(); }
    TimerManager* GetTimerManager() const override { return timerManager.get(); }
    CastVisualizer* GetCastVisualizer() const override { return castVisualizer.get(); }
    NetworkSyncModule* GetNetworkSyncModule() const override { return networkSync.get(); }
    bool CheckForInputLock() override;
    void ShowToast(const std::string& text) override;
    void UpdatePower(float power) override;
    void VisualizeAim() override;
    void TurnOffAimVisualize() override;
    void TurnOffBallInHand() override;
    void TurnOffHighlight() override;
    void ShowBallInHandCursor(bool force) override;
    void StrikeShot(bool allowChangeShotNumber) override;
    void SendBroadcast(const GameSockets::CastRoot& castRoot) override;
    void StopTimers() override;
    void UpdateTimers(const GameSockets::MatchRoot& root, std::string_view from) override;
    void BackToMenu() override;
    engine::SplineContainer* splineContainer() const override;
    engine::LineShape* LineOfSight() const override;
    engine::LineShape* AimLine() const override;
    engine::LineShape* CueBallTrajectory() const override;
    engine::LineShape* SLineOfSight() const override;
    engine::LineShape* SAimLine() const override;
    engine::LineShape* SCueBallTrajectory() const override;
    engine::GameObject* Highlight() const override;
    engine::SpriteRenderer* HighLightRenderer() const override;
    const std::vector<std::shared_ptr<engine::Texture>>& HighlightSprites() const override;
    GameMode CurrentMode() const override { return currentMode; }
    void ReloadTableLayout(MatchRootPtr root) override;
    IGameProvider* GameProvider() const override { return gameProvider.get(); }
    void SetTutorialService(std::shared_ptr<hud::ITutorialService> service) override;
    void MatchStateProxy(MatchRootPtr state) override;
    void ShowTutorialUI() override;
    void ShowTutorialCompletionPopup() override;
    void ShowAdvancedCompletionPopup() override;

    // The table modules of the current set-up (null before one).
    InputHandlerModule* GetInputHandler() const { return inputHandler.get(); }
    AimVisualizerModule* GetAimVisualizer() const { return aimVisualizer.get(); }
    PowerIndicatorController* GetPowerIndicator() const { return powerIndicatorController.get(); }
    TableVisualsController* GetTableVisuals() const { return _tableVisuals.get(); }

    // Other public operations.
    // The computer player of this set-up; none while watching.
    BotModule* GetBotModule() const { return botModule.get(); }
    void LeaveGame();
    void GotoMatchResult(MatchRootPtr matchRoot);
    // The match is over: the table has a winner, or the end was handled (offline, by the server, on time).
    bool MatchIsOver() const;
    // Once per match at its end: locks the table and the computer player, says how it ended and logs it. `root` is
    // the ending state when one is known (it tells a time-out apart).
    void ShowMatchEnd(const GameSockets::MatchRoot* root);
    // The tutorial's ideal-shot hint of a step, through the aiming aid (nothing before the first set-up).
    void SetTutorialTrajectoryHintEnabled(hud::TutorialStep step, bool enabled);
    void LogCurrentMode() const;
    void LogShotSyncService() const;
    void SwitchToOfflineMode();
    bool IsGameConfigValid() const { return true; }

    // Raised by the view.
    engine::Event<> OnNotics;
    engine::Event<bool> OnChangeTurn;                            // the local player has the turn
    engine::Event<const GameSockets::MatchRoot&> OnGameStart;
    engine::Event<bool> OnGameOver;                              // the local player won (offline)
    engine::Event<bool> OnSidesDecided;                          // the local player's group is Solids
    static inline engine::Event<const std::string&, const std::string&> OnMatchStarted; // table key, opponent kind
    // won, end cause, table key, opponent kind
    static inline engine::Event<bool, const std::string&, const std::string&, const std::string&> OnMatchFinished;

    // Fields other modules read.
    std::string matchId;
    std::string viewMatchId;
    std::string userId;
    sim::ColorType myBallColor = sim::ColorType::Open;
    bool ShowGlowInFirstTurnAfterDecided = false;
    std::string inputLockReason;
    bool gameEndedOffline = false;
    bool matchEndHandled = false;
    // The end of the match has been shown (ShowMatchEnd ran).
    bool matchEndShown = false;
    // How the end read ("" before the end).
    std::string matchEndText;
    MatchRootPtr onlineBaselineRoot;
    // The app state the scene works with (the registered route context's).
    app::IAppState* AppState() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Set-up pieces.
    void ReleaseSetUp();
    void EnterWatchMode();
    bool IsOwnMatch(const GameSockets::MatchRoot& root) const;
    std::string OpponentKind(const GameSockets::MatchRoot& root) const;
    void UpdatePlayerIconsOpacity();

    // Turn flow.
    void OnTurnEnd();
    void OnDecided();
    void OnStateSynced(const MatchRootPtr& root);
    void OnShotAcknowledged(const MatchRootPtr& root);
    void OnMatchEnded(const MatchRootPtr& root);
    void EndGameOffline(int winnerIndex);
    void ResetSpin();
    // The opponent's streamed aim changed.
    void OnCastUpdate();
    // The power bar's place by the turn, the shot, the input and the streamed aim.
    void UpdatePowerBarPosition();
    // Shows a spin on the spin control (or, without one, in the input).
    void ApplySpin(engine::Vector2 spin);
    engine::Routine AfterShotUI();
    engine::Routine HandleOnlineMatchEnd(MatchRootPtr root);
    engine::Routine FetchState();
    engine::Routine Toast(std::string text);
    // Leaves the scene for the post-match page, logging why.
    void LeaveToMenu(std::string_view why);
    engine::Routine LeaveAfterViewerPopup();
    engine::Routine AtEndOfFrame(std::function<void()> action);
    // The tutorial's completion page over the table, after the basic shots or after the pro shots.
    engine::Task<void> ShowCompletionPopup(bool advanced);

    // Seams for the modules of other areas.
    void StartBotTurn();
    void PlaceCueAtCueBall();
    void SetAimVisualsColor(bool myTurn);

    engine::Ref<GameplayModel> gameplayModel;
    std::shared_ptr<IGameProvider> gameProvider;
    engine::Ref<CueShotEffectController> _cueShotEffectController;
    std::unique_ptr<IMatchRootFactory> matchRootFactory;
    std::unique_ptr<sim::PoolGameManager> gameManager;
    GameMode currentMode = GameMode::Online;
    std::unique_ptr<IShotSyncService> shotSyncService;
    std::unique_ptr<PhysicsTickManager> physicsTickManager;
    std::unique_ptr<BallViewManager> ballViewManager;
    std::unique_ptr<InputState> inputState;
    std::unique_ptr<PowerIndicatorController> powerIndicatorController;
    std::unique_ptr<SpinController> spinController;
    std::unique_ptr<CastVisualizer> castVisualizer;
    std::unique_ptr<TimerManager> timerManager;
    std::unique_ptr<CastModule> castModule;
    std::unique_ptr<InputHandlerModule> inputHandler;
    std::unique_ptr<AimVisualizerModule> aimVisualizer;
    std::unique_ptr<TableVisualsController> _tableVisuals;
    std::unique_ptr<NetworkSyncModule> networkSync;
    std::unique_ptr<GameSyncModule> gameSyncModule;
    std::unique_ptr<ShotCalculator> _shotCalculator;
    std::unique_ptr<ShotSender> _shotSender;
    std::shared_ptr<hud::ITutorialService> tutorialService;
    std::optional<sim::PoolBotSkillProfile> opponentSkillProfile;
    std::unique_ptr<BotModule> botModule;
    engine::TweenPtr tweenSpinCast;
    std::vector<std::shared_ptr<engine::Texture>> noSprites_;
    bool hasSetUp_ = false;

    // A table and tick replaced during their own step (the training re-rack from the end of a shot) live until
    // the next frame; everything else of an old set-up goes at once.
    std::vector<std::unique_ptr<sim::PoolGameManager>> retiredTables_;
    std::vector<std::unique_ptr<PhysicsTickManager>> retiredTicks_;
    // Routines of the current set-up (after-shot UI, online end, state fetch, end-of-frame steps): they end with it.
    std::unique_ptr<engine::RoutineRunner> setUpRoutines_;
    // Routines of the scene (toasts, the viewer's leave): they end with the view.
    engine::RoutineRunner sceneRoutines_;
};

} // namespace match
