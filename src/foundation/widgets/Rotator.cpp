/*
 * Starts an endlessly looping z rotation whose end angle depends on the rotate mode.
 */
#include "foundation/widgets/Rotator.h"

#include "engine/core/GameObject.h"
#include "foundation/widgets/TurnZ.h"

namespace foundation {

void Rotator::Play() {
    const float degrees = 10 * _rotateValue;
    engine::Transform* t = GetTransform();
    engine::TweenPtr tween;
    switch (rotateMode) {
    case RotateMode::Fast:
        tween = engine::Tweens::LocalRotate(t, {0, 0, degrees}, _duration);
        break;
    case RotateMode::FastBeyond360:
        // Turns by the difference, so with 500 degrees wanted and the object at 20 it travels 480.
        tween = TurnZ(t, degrees - t->LocalEulerAngles().z, _duration);
        break;
    case RotateMode::WorldAxisAdd:
    case RotateMode::LocalAxisAdd:
        tween = TurnZ(t, degrees, _duration);
        break;
    }
    tween->SetEase(ease)->SetLoops(engine::Tween::InfiniteLoops, loopType);
}

void Rotator::OnEnable() {
    if (_playOnAwake) {
        Play();
    }
}

// Play keeps no handle, so tweens are found by their target; others aimed at this transform end
// too.
void Rotator::OnDisable() { engine::Tweens::Kill(GetTransform()); }

} // namespace foundation
