/*
 * Measures distances between points and segments and tests segments for crossing, as the base of
 * the bot's line-of-sight checks. Segment distance first asks SegmentsIntersect, which rests on
 * Orientation and OnSegment, and then falls back on point distances.
 */
#include "sim/bot/PoolMath2D.h"

#include "sim/table/PoolBall.h"
#include "sim/table/PoolConstants.h"

namespace sim::bot {

F64 PoolMath2D::DistancePointToSegmentSq(F64Vec2 p, F64Vec2 a, F64Vec2 b) {
    const F64Vec2 ab = b - a;
    const F64Vec2 ap = p - a;
    const F64 lengthSqr = F64Vec2::Dot(ab, ab);
    // Both ends coincide, so the distance is to that point; this also avoids dividing by zero
    // below.
    if (lengthSqr == F64()) {
        return F64Vec2::Dot(ap, ap);
    }
    // Clamping keeps the nearest point on the segment. For a = (0, 0), b = (4, 0), p = (6, 3), t
    // is 24 / 16 = 1.5, cut to 1, and the result is 4 + 9 = 13.
    const F64 t = F64::Clamp01(F64Vec2::Dot(ap, ab) / lengthSqr);
    const F64Vec2 q = a + ab * t;
    return F64Vec2::Dot(p - q, p - q);
}

F64 PoolMath2D::DistanceSegmentToSegment(F64Vec2 p1, F64Vec2 q1, F64Vec2 p2, F64Vec2 q2) {
    if (SegmentsIntersect(p1, q1, p2, q2)) {
        return F64();
    }
    // When segments do not cross, the shortest gap has an end of one of them, so four
    // end-to-segment distances cover every case.
    const F64 d1 = F64::Sqrt(DistancePointToSegmentSq(p1, p2, q2));
    const F64 d2 = F64::Sqrt(DistancePointToSegmentSq(q1, p2, q2));
    const F64 d3 = F64::Sqrt(DistancePointToSegmentSq(p2, p1, q1));
    const F64 d4 = F64::Sqrt(DistancePointToSegmentSq(q2, p1, q1));
    return F64::Min(F64::Min(d1, d2), F64::Min(d3, d4));
}

int PoolMath2D::Orientation(F64Vec2 p, F64Vec2 q, F64Vec2 r) {
    const F64 v = (q.y() - p.y()) * (r.x() - q.x()) - (q.x() - p.x()) * (r.y() - q.y());
    if (v == F64()) {
        return 0;
    }
    // With y pointing up, 1 is clockwise and 2 is counter-clockwise.
    return v > F64() ? 1 : 2;
}

// Being in the box means being on the segment just when the three points are collinear, so callers
// must check that first.
bool PoolMath2D::OnSegment(F64Vec2 p, F64Vec2 q, F64Vec2 r) {
    return q.x() <= F64::Max(p.x(), r.x()) && q.x() >= F64::Min(p.x(), r.x()) && q.y() <= F64::Max(p.y(), r.y()) &&
           q.y() >= F64::Min(p.y(), r.y());
}

bool PoolMath2D::SegmentsIntersect(F64Vec2 a, F64Vec2 b, F64Vec2 c, F64Vec2 d) {
    const int o1 = Orientation(a, b, c);
    const int o2 = Orientation(a, b, d);
    const int o3 = Orientation(c, d, a);
    const int o4 = Orientation(c, d, b);
    // Each segment has its ends on different sides of the other's line. Collinear overlaps fail
    // this and are left to the box tests below.
    if (o1 != o2 && o3 != o4) {
        return true;
    }
    return (o1 == 0 && OnSegment(a, c, b)) || (o2 == 0 && OnSegment(a, d, b)) || (o3 == 0 && OnSegment(c, a, d)) ||
           (o4 == 0 && OnSegment(c, b, d));
}

bool PoolMath2D::IsPathClear(F64Vec2 startPos, F64Vec2 endPos, const PoolBall* targetBall,
                             const std::vector<PoolBall*>& balls) {
    for (const PoolBall* ball : balls) {
        if (ball->Id == 0 || ball == targetBall || ball->IsPocketed) {
            continue;
        }
        F64Vec2 closest;
        if (ClosestPointOnLineSegmentToPoint(ball->Position.ToVec2(), startPos, endPos, closest) <
            PoolConstants::BALL_DIAMETER) {
            return false;
        }
    }
    return true;
}

} // namespace sim::bot
