/*
 * Moves the stroke between gestures: the aiming, shooting and fine-aim entries store their touch
 * point with the mode, while Reset leaves direction, spin and the stored points as they were.
 */
#include "match/view/InputState.h"

#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"

namespace match {

void InputState::EnterAiming(engine::Vector2 target) {
    LastFrameTouchPosition = target;
    Mode = InputMode::Aiming;
    // Target and direction agree when the gesture begins.
    AimTarget = AimDirection;
}

void InputState::EnterShooting(engine::Vector2 start) {
    ShootingStart = start;
    Mode = InputMode::Shooting;
    Power = 0.0f;
}

void InputState::EnterPercising(engine::Vector2 start) {
    PercisingStart = start;
    Mode = InputMode::Percising;
}

void InputState::Reset() {
    Mode = InputMode::None;
    Power = 0.0f;
    PreciseAngle = 0.0f;
}

void InputState::ResetForTutorial() {
    Reset();
    AimDirection = {1.0f, 0.0f};
    Mode = InputMode::Aiming;
    engine::Log::Info("🔄 InputState ResetForTutorial");
}

engine::Task<void> InputState::DelayedPart(engine::CancellationToken token) {
    co_await engine::Delay(200, token);
    // Both writes happen after the wait, so this object must still exist then.
    SpinSelectionMode = false;
    Spin = {};
}

} // namespace match
