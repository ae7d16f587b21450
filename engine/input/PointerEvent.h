#pragma once
#include "engine/core/Math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

// One pointer change. Positions are screen pixels with the origin at the bottom-left, y up.
// The mouse is pointer -1 (its left button); each finger on a touch screen is pointer 0, 1, ... while it touches.
struct PointerEvent {
    int pointerId = -1;
    PointerPhase phase = PointerPhase::Move;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    bool isTouch = false;
    bool pressed = false;    // the button or finger is down after this change
    bool overUi = false;     // the UI took it: a raycast target of a canvas lies under it
};

// A finger of the touch screen as game code sees it.
struct Finger {
    int index = 0;
    Vector2 screenPosition;
    Vector2 startScreenPosition;
    bool overUi = false;
};

} // namespace engine
