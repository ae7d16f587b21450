#pragma once

#include "sim/math/F64Vec2.h"

namespace sim {

class PoolBall;

// A ball-to-ball contact found inside one step.
struct CollisionInfo {
    PoolBall* ballA = nullptr;
    PoolBall* ballB = nullptr;
    F64Vec2 collisionPoint;  // midpoint of the two centres at contact
    F64 collisionTime;       // seconds from the start of the step
};

} // namespace sim
