#pragma once

#include <vector>

#include "sim/math/F64Vec2.h"
#include "sim/physics/PoolMath2D.h"

namespace sim {
class PoolBall;
}

namespace sim::bot {

// The plane geometry of the computer player on top of the table's own closest-point routine, so that
// PoolMath2D::X names every member inside the bot code. Fold into sim::PoolMath2D when one owner holds both.
struct PoolMath2D : sim::PoolMath2D {
    static F64 DistancePointToSegmentSq(F64Vec2 p, F64Vec2 a, F64Vec2 b);
    static F64 DistanceSegmentToSegment(F64Vec2 p1, F64Vec2 q1, F64Vec2 p2, F64Vec2 q2);
    static bool SegmentsIntersect(F64Vec2 a, F64Vec2 b, F64Vec2 c, F64Vec2 d);
    // 0 collinear, 1 and 2 the two turning senses.
    static int Orientation(F64Vec2 p, F64Vec2 q, F64Vec2 r);
    // q inside the bounding box of p and r, ends included.
    static bool OnSegment(F64Vec2 p, F64Vec2 q, F64Vec2 r);
    // No unpocketed ball other than the cue ball and targetBall within one diameter of the segment.
    static bool IsPathClear(F64Vec2 startPos, F64Vec2 endPos, const PoolBall* targetBall,
                            const std::vector<PoolBall*>& balls);
};

} // namespace sim::bot
