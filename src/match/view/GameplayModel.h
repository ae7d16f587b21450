#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <optional>
#include <vector>

namespace engine {
class Button;
class Camera;
class Image;
class LineShape;
class Sprite;
class SplineContainer;
class SpriteRenderer;
class Text;
class Texture;
} // namespace engine

namespace sim {
class PoolGameManager;
}

namespace hud {
class BallInUiView;
class HUDManager;
class MatchObjectivesHUDView;
class TutorialHUDManager;
} // namespace hud

namespace match {

class CueShotEffectController;
class CueShotEffectHudWidget;
class IPoolGameView;
class PlayerIconVisualizerUI;

// The match scene's reference holder: what the scene assigns (camera, cue, aim lines, bars, icons, HUD parts,
// templates) and the two pieces of match state every module reads, the table and the local player's index. It
// registers itself in the service registry when it is created, so the scene's parts find it without a search;
// a later model replaces an earlier one, and a destroyed model leaves the registry empty.
class GameplayModel final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ballTemplate;
    engine::Camera* mainCamera = nullptr; // the scene's camera, owned by the scene
    sim::PoolGameManager* gameManager = nullptr; // written by every set-up; owned by the root view
    engine::Ref<hud::HUDManager> hudManager;
    engine::Ref<engine::GameObject> tutorialHUDManager; // template copied once in tutorial mode
    engine::Ref<engine::GameObject> tutorialHintVisualSettings;
    engine::Ref<engine::GameObject> tutorialHintConfigProvider;
    engine::Ref<engine::GameObject> uiCanvas;
    engine::Ref<engine::GameObject> highlight;
    engine::Ref<engine::SpriteRenderer> highLightRenderer;
    std::vector<std::shared_ptr<engine::Texture>> highlightSprites;
    engine::Ref<engine::LineShape> lineOfSight;
    engine::Ref<engine::LineShape> aimLine;
    engine::Ref<engine::LineShape> cueBallTrajectory;
    engine::Ref<engine::LineShape> s_lineOfSight;
    engine::Ref<engine::LineShape> s_aimLine;
    engine::Ref<engine::LineShape> s_cueBallTrajectory;
    // From the spin control's unit disc to the shot's raw spin factors (x side, y top). The strike spins the
    // ball at factor x v / r, so y 1 makes full top spin a natural roll; a full draw at full power then brings
    // the cue ball back about a table length after a full hit. x uses the same scale, so the disc means the same
    // strength in every direction; the table itself caps strong side spin.
    engine::Vector2 spinMultiplier{1.0f, 1.0f};
    engine::Ref<engine::GameObject> powerIndicator;
    engine::Ref<engine::GameObject> powerIndicatorParent;
    engine::Ref<engine::SpriteRenderer> powerIndicatorShadow;
    engine::Ref<engine::GameObject> cue;
    engine::Ref<engine::GameObject> spinIndicator;
    engine::Ref<engine::GameObject> spinParent;
    engine::Ref<engine::GameObject> spinStart;
    engine::Ref<engine::GameObject> spinEnd;
    engine::Ref<engine::Button> leaveButton;
    engine::Ref<engine::GameObject> shareGameButton;
    engine::Ref<engine::GameObject> voicePTTView;
    engine::Ref<engine::GameObject> opponentVoiceVisualizer;
    engine::Ref<hud::MatchObjectivesHUDView> matchObjectivesHUDView;
    engine::Ref<CueShotEffectHudWidget> cueShotEffectHudWidget;
    engine::Ref<CueShotEffectController> cueShotEffectController;
    engine::Ref<engine::SplineContainer> spline;
    engine::Ref<engine::GameObject> ballInHandCursor;
    engine::Ref<engine::GameObject> ballInHandCircle;
    engine::Ref<engine::GameObject> ballInHandHand;
    engine::Ref<engine::SpriteRenderer> percieseRenderer;
    engine::Ref<engine::Text> gameAmount;
    engine::Ref<PlayerIconVisualizerUI> player1Icon; // always the local player's
    engine::Ref<PlayerIconVisualizerUI> player2Icon; // the opponent's
    std::vector<engine::Ref<hud::BallInUiView>> player1Balls; // the local player's rack
    std::vector<engine::Ref<hud::BallInUiView>> player2Balls;
    std::vector<std::shared_ptr<engine::Sprite>> ballSprites; // rack icon per ball id
    engine::Ref<engine::GameObject> waitingForConnection;
    engine::Ref<engine::GameObject> allDecelerationCircles;
    std::vector<engine::Ref<engine::GameObject>> targetCircles; // one per pocket, in pocket order
    engine::Ref<engine::GameObject> matchEndPopupForViewer;
    engine::Ref<engine::GameObject> toastObject;
    engine::Ref<engine::Text> toastText;
    // Written by every set-up: the local player's index in the match, -1 when watching; none before.
    std::optional<int> myServerIndex;
    engine::Camera* vc = nullptr; // the camera whose orthographic size the root view sets every frame
    engine::Ref<engine::SpriteRenderer> cueSpriteRenderer;
    engine::Color _lowOpacityWhiteColor{1.0f, 1.0f, 1.0f, 128.0f / 255.0f};
    engine::Color _lowOpacityBlackColor{0.0f, 0.0f, 0.0f, 128.0f / 255.0f};
    IPoolGameView* gameView = nullptr; // the root view, a component of the same scene
    engine::Ref<engine::GameObject> player1EmoteAnchor;
    engine::Ref<engine::GameObject> player2EmoteAnchor;
    engine::Ref<engine::GameObject> player1SentenceOverlay;
    engine::Ref<engine::GameObject> player2SentenceOverlay;
    // The leaving navigation is cancelled when this object is destroyed.
    engine::Ref<engine::GameObject> cancellatonTokenGO;

    PlayerIconVisualizerUI* LocalPlayerIcon() const { return player1Icon.Get(); }
    PlayerIconVisualizerUI* OpponentPlayerIcon() const { return player2Icon.Get(); }

    // The registered model, null when there is none.
    static GameplayModel* Registered();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Made only as a component (AddComponent), so the registry never makes a model of its own.
    friend class engine::GameObject;
    GameplayModel() = default;
};

} // namespace match
