#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Button;
class Image;
} // namespace engine

namespace foundation {

// A button that presses itself when its fill timer is full, with a punch of its scale just before; its send
// picture spins while something is sending.
class FillTimerActionButton : public engine::Cloneable<FillTimerActionButton, engine::Behaviour> {
public:
    static constexpr float PunchDuration = 0.35f;

    engine::Ref<engine::Button> actionButton;
    engine::Ref<engine::Image> _sendImage;
    engine::SpritePtr _sendCircle;
    engine::SpritePtr _sendSprite;
    engine::SpritePtr _sendSprite2;
    engine::Ref<engine::Image> _fillImage;
    engine::Ref<engine::RectTransform> _rectTransform;
    engine::Vector3 _punchVector{0.25f, 0.25f, 0.25f};

    // On an active object only: with `active` the fill runs to full over `duration` seconds, then the button is
    // pressed; otherwise the fill is emptied and the button disabled.
    void Setup(bool active, float duration);
    void ResetValues();
    void SetToSending(bool sending);

protected:
    void Awake() override;
    void OnDisable() override { ResetValues(); }
    void RemapReferences(const engine::CloneMap& map) override;

private:
    void StopSpin();
    engine::SequencePtr sequence_;
    engine::TweenPtr spin_;
};

} // namespace foundation
