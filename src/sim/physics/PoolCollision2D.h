#pragma once

#include "sim/math/F64Vec2.h"

namespace sim {

struct PoolCollision2D {
    // Time of impact of two moving circles of the same radius within deltaTime.
    static bool WillCollide(F64Vec2 pos1, F64Vec2 vel1, F64Vec2 pos2, F64Vec2 vel2, F64 radius, F64 deltaTime,
                            F64Vec2& collisionPoint, F64& collisionTime);
};

} // namespace sim
