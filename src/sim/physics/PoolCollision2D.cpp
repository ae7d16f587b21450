/*
 * Finds when two moving circles' centres are one diameter apart by solving a quadratic in their
 * relative motion, and takes the earlier root if it falls within the step.
 */
#include "sim/physics/PoolCollision2D.h"

namespace sim {

bool PoolCollision2D::WillCollide(F64Vec2 pos1, F64Vec2 vel1, F64Vec2 pos2, F64Vec2 vel2, F64 radius, F64 deltaTime,
                                  F64Vec2& collisionPoint, F64& collisionTime) {
    // Set before any return, so a miss leaves a zero point and time -1.
    collisionPoint = F64Vec2();
    collisionTime = -F64::One;
    const F64Vec2 dp = pos2 - pos1;
    const F64Vec2 dv = vel2 - vel1;
    const F64 s = radius + radius;
    const F64 a = F64Vec2::Dot(dv, dv);
    if (a.Raw == 0 && deltaTime < F64::MaxValue) {
        // equal velocities (resting pairs among them): both quotients below would be MaxValue
        return false;
    }
    const F64 b = 2 * F64Vec2::Dot(dp, dv);
    const F64 c = F64Vec2::Dot(dp, dp) - s * s;
    // Centres 4 apart, s = 2, closing at 1: a = 1, b = -8, c = 12, disc = 16, so the roots are 2
    // and 6.
    const F64 disc = b * b - (4 * a) * c;
    if (disc < 0) {
        return false;
    }
    const F64 q = F64::Sqrt(disc);
    const F64 t1 = (-b - q) / (2 * a);
    const F64 t2 = (-b + q) / (2 * a);
    F64 t;
    // t1 is when contact begins; t2, when it ends, serves circles that already overlap.
    if (t1 >= 0 && t1 <= deltaTime) {
        t = t1;
    } else if (t2 >= 0 && t2 <= deltaTime) {
        t = t2;
    } else {
        return false;
    }
    collisionTime = t;
    collisionPoint = ((pos1 + vel1 * t) + (pos2 + vel2 * t)) / F64::FromInt(2);
    return true;
}

} // namespace sim
