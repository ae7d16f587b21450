#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

namespace foundation {

// Rotates its object about z toward ten times `_rotateValue` degrees over `_duration`, repeating endlessly.
class Rotator : public engine::Cloneable<Rotator, engine::Behaviour> {
public:
    // Fast: the short way to the angle; FastBeyond360: from the current angle to it, any amount; the axis-add
    // modes: by it.
    enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
    float _rotateValue = 50;
    float _duration = 0.5f;
    RotateMode rotateMode = RotateMode::Fast;
    engine::Ease ease = engine::Ease::Default;
    engine::LoopType loopType = engine::LoopType::Restart;
    bool _playOnAwake = false;

    void Play();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace foundation
