#pragma once

#include "sim/math/F64Vec2.h"

namespace sim {

// Angles wrapped to one turn and arcs of directions. TwoPi is cut to four places (6.2831), a hair short
// of a full turn, as every peer computes it.
struct PoolMathAngles {
    static constexpr F64 TwoPi = F64::FromDecimal4("6.2831853072");

    static F64 Wrap0To2Pi(F64 a);
    static bool IsAngleInArc(F64 a, F64 aMin, F64 aMax);
    static F64 AngleDistCCW(F64 from, F64 to);
    static F64 ClampAngleToArc(F64 a, F64 aMin, F64 aMax);
    static F64Vec2 PivotOnArc(F64Vec2 center, F64 radius, F64Vec2 dirWanted, F64 aMin, F64 aMax);
};

} // namespace sim
