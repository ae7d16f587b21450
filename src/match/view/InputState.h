#pragma once

#include "engine/core/Math.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <cstdint>

namespace match {

enum class InputMode : std::int32_t { None = 0, Aiming = 1, Shooting = 2, Percising = 3, PlacingCueBall = 4, SpinSelecting = 5 };

// The aiming state of the local player's stroke (or the computer player's): direction, power, spin and the
// active gesture. One per match set-up; touch input and the computer player write it, the shot calculation reads it.
class InputState {
public:
    InputMode Mode = InputMode::None;
    engine::Vector2 AimDirection{1.0f, 0.0f};
    engine::Vector2 AimTarget{1.0f, 0.0f};
    float Power = 0.0f;
    float PreciseAngle = 0.0f; // degrees, counter-clockwise positive
    engine::Vector2 ShootingStart;
    engine::Vector2 PercisingStart;
    engine::Vector2 Spin; // in the unit disc: x side (right positive), y top (positive)
    bool SpinSelectionMode = false;
    engine::Vector2 LastFrameTouchPosition;

    void EnterAiming(engine::Vector2 target);
    void EnterShooting(engine::Vector2 start);
    void EnterPercising(engine::Vector2 start);
    void EnterPlacingCueBall() { Mode = InputMode::PlacingCueBall; }
    void EnterSpinSelecting() { Mode = InputMode::SpinSelecting; }
    void Reset();
    void ResetForTutorial();
    // After 200 ms: the spin picker closed and the spin back to none. The caller's token ends the wait with
    // the state's owner.
    engine::Task<void> DelayedPart(engine::CancellationToken token);
};

} // namespace match
