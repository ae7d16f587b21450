#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
struct Finger;
}

namespace sim {
class PoolGameManager;
}

namespace match {

class GameplayModel;
class IPoolGameView;
class InputState;

// Turns the local player's touches (and the mouse, as one finger) into the aiming state: which gesture runs is
// decided where the finger lands (spin control, pocket call, power drag left of the table, fine wheel right of
// it, the cue ball in hand, aiming on the table). Two fingers or more are ignored.
class InputHandlerModule {
public:
    // Regions and gains, in table units.
    static constexpr float PowerRegionX = -1.5f;
    static constexpr float WheelRegionX = 1.5f;
    static constexpr float PocketCallRadius = 0.15f;
    // Above a finger, so that it does not hide the ball; a mouse pointer sits on the ball itself.
    static constexpr float CueBallDragOffsetY = 0.2f;
    static constexpr float WheelDegreesPerUnit = 4.0f;
    static constexpr float WheelTextureGain = -0.3f;
    // The mouse wheel turns the aim by this much per notch (away from the user: counter-clockwise).
    static constexpr float MouseWheelDegreesPerNotch = 0.2f;

    InputHandlerModule(IPoolGameView* view, InputState* inputState, sim::PoolGameManager* gameManager,
                       GameplayModel* gameplayModel);
    ~InputHandlerModule();
    InputHandlerModule(const InputHandlerModule&) = delete;
    InputHandlerModule& operator=(const InputHandlerModule&) = delete;

    // Removes the touch and mouse subscriptions; once.
    void Cleanup();

    void OnFingerDown(const engine::Finger& finger);
    void OnFingerMove(const engine::Finger& finger);
    void OnFingerUp(const engine::Finger& finger);
    void HandleFingerDown(engine::Vector2 p);
    void HandleFingerMove(engine::Vector2 p);
    void HandleFingerUp(engine::Vector2 p);
    // After every input update: the mouse as one finger, and its wheel as the fine turn.
    void ProcessMouseInput();

    // Also used by the computer player's placement (without the offset).
    void UpdateCueBallPlacement(float x, float y, bool hasOffset);
    void PlaceCueBall();

    // A screen point (pixels, origin bottom-left) on the table plane; (0, 0) without a camera.
    engine::Vector2 ScreenToWorld(engine::Vector2 screen) const;

private:
    void UpdateAimDirection(engine::Vector2 p);
    void TurnByMouseWheel(float notches);
    bool Locked() const;

    IPoolGameView* view;
    InputState* inputState;
    sim::PoolGameManager* gameManager;
    GameplayModel* gameplayModel;
    engine::Vector2 _lastMouseScreenPosition;
    bool _hasMousePosition = false;
    bool _mouseButtonWasPressed = false;
    // The gesture under way comes from the mouse (no finger offset; the handle follows the pointer on the bar).
    bool pointerIsMouse_ = false;
    bool _isCleanedUp = false;
    engine::HandlerId down_ = 0, move_ = 0, up_ = 0, mouse_ = 0;
};

} // namespace match
