/*
 * Runs a countdown as a tween of the fill image and presses the button when it completes. Setup
 * first goes through ResetValues, which ends any earlier countdown or spin and restores the
 * resting look, then builds a new sequence if asked to. The spin of the send image is a separate
 * tween, started by SetToSending.
 */
#include "foundation/widgets/FillTimerActionButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/widgets/TurnZ.h"

namespace foundation {

void FillTimerActionButton::Awake() {
    // A button assigned beforehand wins over the one on this object.
    if (!actionButton) {
        actionButton = GetComponent<engine::Button>();
    }
}

void FillTimerActionButton::RemapReferences(const engine::CloneMap& map) {
    map.Remap(actionButton);
    map.Remap(_sendImage);
    map.Remap(_fillImage);
    map.Remap(_rectTransform);
}

void FillTimerActionButton::Setup(bool active, float duration) {
    if (!GetGameObject()->ActiveSelf()) {
        return;
    }
    if (_fillImage) {
        _fillImage->SetEnabled(active);
    }
    if (actionButton) {
        actionButton->SetInteractable(active);
    }
    // Comes before the check of active, so Setup(false, ...) also cancels a countdown under way
    // and its pending press.
    ResetValues();
    if (!active) {
        return;
    }
    sequence_ = engine::Tweens::MakeSequence();
    // The tween callbacks hold Refs and test them, because the image or button may be destroyed
    // while the tween runs.
    engine::Ref<engine::Image> fill = _fillImage;
    auto filling = engine::Tweens::To([fill] { return fill ? fill->fillAmount : 0.f; },
                                      [fill](const float& v) {
                                          if (fill) {
                                              fill->fillAmount = v;
                                          }
                                      },
                                      1.f, duration);
    filling->SetEase(engine::Ease::Linear);
    engine::Ref<engine::Button> button = actionButton;
    filling->OnComplete([button] {
        if (button) {
            button->Press();
        }
    });
    sequence_->Append(filling);
    if (_rectTransform) {
        // The punch ends together with the fill: for a duration of 2 it starts at 1.65 and lasts
        // 0.35.
        sequence_->Insert(duration - PunchDuration,
                          engine::Tweens::PunchScale(_rectTransform.Get(), _punchVector, PunchDuration, 2, 0));
    }
    sequence_->SetTarget(this);
}

void FillTimerActionButton::StopSpin() {
    if (spin_) {
        spin_->Kill();
        spin_.reset();
    }
}

void FillTimerActionButton::ResetValues() {
    StopSpin();
    if (_sendImage) {
        _sendImage->GetTransform()->SetLocalEulerAngles({0, 0, 0});
        _sendImage->sprite = _sendSprite;
    }
    if (_fillImage) {
        _fillImage->fillAmount = 0;
    }
    if (_rectTransform) {
        // A punch cut short would leave the button at an in-between scale.
        _rectTransform->SetLocalScale({1, 1, 1});
    }
    if (sequence_) {
        sequence_->Kill();
        sequence_.reset();
    }
}

void FillTimerActionButton::SetToSending(bool sending) {
    if (!_sendImage) {
        return;
    }
    _sendImage->sprite = sending ? _sendCircle : _sendSprite2;
    if (!sending) {
        return;
    }
    StopSpin();
    engine::Transform* t = _sendImage->GetTransform();
    // TurnZ starts from the current angle, so zeroing it first makes each spin begin upright.
    t->SetLocalEulerAngles({0, 0, 0});
    // 259 degrees a second about z, each repeat from the angle it began at.
    spin_ = TurnZ(t, 259.f, 1.f);
    spin_->SetEase(engine::Ease::Linear)->SetLoops(engine::Tween::InfiniteLoops, engine::LoopType::Restart);
}

} // namespace foundation
