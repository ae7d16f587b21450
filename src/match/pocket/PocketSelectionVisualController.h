#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/task/Routine.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace engine {
class DiscShape;
class GameObject;
class Image;
class SpriteRenderer;
class Transform;
} // namespace engine

namespace match {

class GameplayModel;
class PocketSelectionVisualSettings;

// The pocket markers while the turn player is on the eight ball: amber pulses and rings, one marker after the
// other, until a pocket is called; then the called marker turns green with a pop and a burst while the others
// dim and shrink. When the call phase ends every marker gets its own look back. It watches the table each frame
// and changes nothing in the game.
class PocketSelectionVisualController final : public engine::Behaviour {
public:
    // One marker: its transform and whichever visuals it has.
    struct PocketData {
        engine::Ref<engine::Transform> Transform;
        engine::Ref<engine::DiscShape> Disc;
        engine::Ref<engine::SpriteRenderer> Sprite;
        engine::Ref<engine::Image> Image;
        engine::Vector3 OriginalScale{1, 1, 1};
        engine::Color OriginalColor{1, 1, 1, 1};
        engine::TweenPtr ScaleTween;
        engine::TweenPtr ColorTween;
        engine::TweenPtr RippleTween;
        engine::TweenPtr RippleFadeTween;
        engine::Ref<engine::GameObject> RippleRing;
    };

    std::shared_ptr<PocketSelectionVisualSettings> settings;
    engine::Ref<GameplayModel> gameplayModel;

    bool IsActive() const { return _isActive; }
    int LastDeclaredPocket() const { return _lastDeclaredPocket; }
    bool Confirmed() const { return _confirmPlayed; }
    const std::vector<PocketData>& Pockets() const { return _pockets; }
    // The colour a marker shows now (its disc's, sprite's or image's), white without one.
    static engine::Color ColorOf(const PocketData& pocket);

    // Every marker back to its own look; the controller inactive.
    void ResetAllVisuals();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void CachePockets();
    void EnterDeclarePhase();
    void ExitDeclarePhase();
    void ConfirmSelection(int pocket);
    void StartPulse(PocketData& p, int index);
    engine::Routine RippleLoop(int index);
    void SpawnRipple(PocketData& p);
    engine::Routine RingAppears(engine::Ref<engine::GameObject> ring, int index);
    void SpawnParticles(const PocketData& p);
    void TweenColor(PocketData& p, engine::Color to, float duration);
    static void ApplyColor(PocketData& p, engine::Color color);
    static void KillTween(engine::TweenPtr& tween);
    void RestoreMarker(PocketData& p);
    void OnSettingsChanged();

    std::vector<PocketData> _pockets;
    bool _isActive = false;
    int _lastDeclaredPocket = -1;
    bool _confirmPlayed = false;
    engine::HandlerId settingsChanged_ = 0;
    std::shared_ptr<PocketSelectionVisualSettings> subscribed_;
};

} // namespace match
