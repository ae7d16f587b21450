#pragma once

#include "sim/math/F64Vec2.h"

#include <vector>

namespace sim {
class PoolBall;
}

namespace sim::bot {

// Segment distances and intersection for the computer player. It lives beside the table's own
// PoolMath2D (the cushion step's closest-point routine) until the two are folded into one class.
struct PoolMath2D {
    static F64 DistancePointToSegmentSq(F64Vec2 p, F64Vec2 a, F64Vec2 b);
    static F64 DistanceSegmentToSegment(F64Vec2 p1, F64Vec2 q1, F64Vec2 p2, F64Vec2 q2);
    static bool SegmentsIntersect(F64Vec2 a, F64Vec2 b, F64Vec2 c, F64Vec2 d);
    // 0 collinear, 1 and 2 the two turning senses.
    static int Orientation(F64Vec2 p, F64Vec2 q, F64Vec2 r);
    // q inside the bounding box of p and r, ends included.
    static bool OnSegment(F64Vec2 p, F64Vec2 q, F64Vec2 r);
};

} // namespace sim::bot
