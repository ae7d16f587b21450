#pragma once

#include "engine/core/Math.h"

namespace match {

class GameplayModel;
class InputState;

// The spin control: where the cue tip meets the cue ball, a point in the unit disc (x side, right positive;
// y top, positive up). A tap on the small control opens the enlarged picker, which eases into place.
class SpinController {
public:
    SpinController(GameplayModel* gameplayModel, InputState* inputState);

    // Declared by the original and read by nothing.
    float Speed = 0;

    // Eases the control towards its open or closed pose; once per frame (twice, as the root view runs it).
    void Update();
    // While the picker is dragged: the spin under the pointer, when it lies inside the control's disc.
    void SelectSpin(engine::Vector2 mouseWorldPosition);
    // Limits (x, y) to the unit disc and shows it.
    void SetSpin(float x, float y);

private:
    GameplayModel* gameplayModel;
    InputState* inputState;
};

} // namespace match
