#pragma once

#include "sim/math/F64Vec2.h"

namespace sim {

struct PoolMath2D {
    // Distance (table-free square root) from point to the segment start-end; closestPoint receives the foot.
    static F64 ClosestPointOnLineSegmentToPoint(F64Vec2 point, F64Vec2 start, F64Vec2 end, F64Vec2& closestPoint);
};

} // namespace sim
