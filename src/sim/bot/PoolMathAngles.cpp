#include "sim/bot/PoolMathAngles.h"

namespace sim {

F64 PoolMathAngles::Wrap0To2Pi(F64 a) {
    while (a < F64()) {
        a += TwoPi;
    }
    while (a >= TwoPi) {
        a -= TwoPi;
    }
    return a;
}

bool PoolMathAngles::IsAngleInArc(F64 a, F64 aMin, F64 aMax) {
    a = Wrap0To2Pi(a);
    aMin = Wrap0To2Pi(aMin);
    aMax = Wrap0To2Pi(aMax);
    if (aMin <= aMax) {
        return aMin <= a && a <= aMax;
    }
    return a >= aMin || a <= aMax;
}

F64 PoolMathAngles::AngleDistCCW(F64 from, F64 to) {
    F64 d = Wrap0To2Pi(to) - Wrap0To2Pi(from);
    if (d < F64()) {
        d += TwoPi;
    }
    return d;
}

F64 PoolMathAngles::ClampAngleToArc(F64 a, F64 aMin, F64 aMax) {
    a = Wrap0To2Pi(a);
    aMin = Wrap0To2Pi(aMin);
    aMax = Wrap0To2Pi(aMax);
    if (IsAngleInArc(a, aMin, aMax)) {
        return a;
    }
    // Outside the arc, turning counter-clockwise always meets aMin before aMax, so comparing those two
    // distances would always pick aMin; the nearer end is the one a is closer to on either side.
    return AngleDistCCW(a, aMin) < AngleDistCCW(aMax, a) ? aMin : aMax;
}

F64Vec2 PoolMathAngles::PivotOnArc(F64Vec2 center, F64 radius, F64Vec2 dirWanted, F64 aMin, F64 aMax) {
    if (dirWanted == F64Vec2()) {
        return center;
    }
    const F64 angle = ClampAngleToArc(F64::Atan2(dirWanted.y(), dirWanted.x()), aMin, aMax);
    return center + F64Vec2(F64::Cos(angle), F64::Sin(angle)) * radius;
}

} // namespace sim
