/*
 * Projects the point onto the segment's line, clamps the foot to the two ends and returns its
 * distance from the point.
 */
#include "sim/physics/PoolMath2D.h"

namespace sim {

F64 PoolMath2D::ClosestPointOnLineSegmentToPoint(F64Vec2 point, F64Vec2 start, F64Vec2 end, F64Vec2& closestPoint) {
    const F64Vec2 ab = end - start;
    const F64Vec2 ap = point - start;
    const F64 lengthSqr = ab.x() * ab.x() + ab.y() * ab.y();
    // Also true for tiny segments whose squares round down to zero; dividing would be meaningless.
    if (lengthSqr == 0) {
        closestPoint = start;
    } else {
        const F64 t = F64::Clamp01(F64Vec2::Dot(ap, ab) / lengthSqr);
        closestPoint = start + t * ab;
    }
    return F64Vec2::DistanceFast(point, closestPoint);
}

} // namespace sim
