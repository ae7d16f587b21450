#pragma once

#include "net/socket/IGameProvider.h"
#include "match/modes/GameMode.h"
#include "sim/state/InterfaceObjects.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class LineShape;
class SplineContainer;
class SpriteRenderer;
class Texture;
} // namespace engine

namespace sim {
class PoolGameManager;
}

namespace hud {
class ITutorialService;
}

namespace match {

class BallViewManager;
class CastVisualizer;
class GameplayModel;
class InputState;
class NetworkSyncModule;
class SpinController;
class TimerManager;

// The match scene's root view as its modules see it. The first 38 members are the view's interface in slot
// order; the rest are the root view's public operations that the modes and modules call.
class IPoolGameView {
public:
    virtual ~IPoolGameView() = default;

    virtual void InitializeGame(MatchRootPtr root) = 0;
    virtual const std::string& MatchId() const = 0;
    virtual const std::string& UserId() const = 0;
    // The local player has the turn (never while watching).
    virtual bool IsMyTurn() const = 0;
    virtual sim::PoolGameManager* GameManager() const = 0;
    virtual InputState* GetInputState() const = 0;
    virtual SpinController* GetSpinController() const = 0;
    virtual GameplayModel* GetGameplayModel() const = 0;
    virtual hud::ITutorialService* TutorialService() const = 0;
    virtual BallViewManager* GetBallViewManager() const = 0;
    virtual TimerManager* GetTimerManager() const = 0;
    virtual CastVisualizer* GetCastVisualizer() const = 0;
    virtual NetworkSyncModule* GetNetworkSyncModule() const = 0;
    // Whether input must be ignored now; sets the reason.
    virtual bool CheckForInputLock() = 0;
    virtual void ShowToast(const std::string& text) = 0;
    virtual void UpdatePower(float power) = 0;
    virtual void VisualizeAim() = 0;
    virtual void TurnOffAimVisualize() = 0;
    virtual void TurnOffBallInHand() = 0;
    virtual void TurnOffHighlight() = 0;
    virtual void ShowBallInHandCursor(bool force) = 0;
    virtual void StrikeShot(bool allowChangeShotNumber) = 0;
    virtual void SendBroadcast(const GameSockets::CastRoot& castRoot) = 0;
    virtual void StopTimers() = 0;
    virtual void UpdateTimers(const GameSockets::MatchRoot& root, std::string_view from) = 0;
    virtual void BackToMenu() = 0;
    virtual engine::SplineContainer* splineContainer() const = 0;
    virtual engine::LineShape* LineOfSight() const = 0;
    virtual engine::LineShape* AimLine() const = 0;
    virtual engine::LineShape* CueBallTrajectory() const = 0;
    virtual engine::LineShape* SLineOfSight() const = 0;
    virtual engine::LineShape* SAimLine() const = 0;
    virtual engine::LineShape* SCueBallTrajectory() const = 0;
    virtual engine::GameObject* Highlight() const = 0;
    virtual engine::SpriteRenderer* HighLightRenderer() const = 0;
    virtual const std::vector<std::shared_ptr<engine::Texture>>& HighlightSprites() const = 0;
    virtual GameMode CurrentMode() const = 0;
    virtual void ReloadTableLayout(MatchRootPtr root) = 0;

    // The transport of the app state, taken when the view is enabled; may be null.
    virtual IGameProvider* GameProvider() const = 0;
    // Given by the tutorial strategy when it builds the first match.
    virtual void SetTutorialService(std::shared_ptr<hud::ITutorialService> service) = 0;
    // The one entry for every match state that arrives for this view.
    virtual void MatchStateProxy(MatchRootPtr state) = 0;
    virtual void ShowTutorialUI() = 0;
    virtual void ShowTutorialCompletionPopup() = 0;
    virtual void ShowAdvancedCompletionPopup() = 0;
};

} // namespace match
