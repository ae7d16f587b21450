#pragma once

#include "sim/math/F64Vec4.h"

namespace sim {

// Physical constants of the table, metres and seconds. Decimal constants are cut to four places by
// FromDecimal4, so their raw values (which every peer must share) are not the nearest ones.
namespace detail {
constexpr F64 D(const char* text) { return F64::FromDecimal4(text); }
} // namespace detail

struct PoolConstants {

    static constexpr F64 Mu_spin = detail::D("0.012");
    static constexpr F64 Mu_slide = detail::D("0.26");
    static constexpr F64 Mu_roll = detail::D("0.0115");
    static constexpr F64 Mu_rail = detail::D("0.55");
    static constexpr F64 gr = detail::D("9.8");
    static constexpr F64 skid_threshhold = detail::D("0.05");
    static constexpr F64 STANDARD_MASS = detail::D("0.17");
    static constexpr F64 PHYSICS_TIMESTEP = detail::D("0.01");
    static constexpr F64 TABLE_WIDTH = detail::D("2.54");
    static constexpr F64 TABLE_HEIGHT = detail::D("1.27");
    static constexpr F64 MAX_POWER = detail::D("1.6");
    static constexpr F64 MIN_POWER = detail::D("0.058");
    static constexpr F64 POWER_CURVE = detail::D("1.5");
    static constexpr F64 BALL_DIAMETER = detail::D("0.074");
    static constexpr F64 BALL_SPACING = detail::D("0.077");
    static constexpr F64 POCKET_RADIUS = detail::D("0.09");
    static constexpr F64 BREAK_LINE_X = detail::D("-0.6332");
    static constexpr F64 BREAK_POWER_MIN = detail::D("0.72");
    static constexpr F64 BREAK_POWER_MAX = detail::D("0.90");
    static constexpr F64 BREAK_TOPSPIN = detail::D("0.15");
    static constexpr F64 BREAK_SIDESPIN = detail::D("0");
    static constexpr F64 fakeBallRadius = detail::D("0.03");
    static constexpr F64 xLine1 = detail::D("1.3");
    static constexpr F64 yLine1 = detail::D("0.52");
    static constexpr F64 xLine2 = detail::D("1.17");
    static constexpr F64 yLine2 = detail::D("0.667");
    static constexpr F64 xLine3 = detail::D("0.105");

    // Pocket jaws (x1, y1, x2, y2), drawn in the quarter x < 0, y > 0.
    static constexpr F64Vec4 safeGuard1{detail::D("-1.3"), detail::D("0.52"), detail::D("-1.4105"), detail::D("0.64")};
    static constexpr F64Vec4 safeGuardx{detail::D("-1.3"), detail::D("0.52"), detail::D("-1.35"), detail::D("0.57")};
    static constexpr F64Vec4 safeGuard2{detail::D("-1.4105"), detail::D("0.64"), detail::D("-1.4105"), detail::D("0.78")};
    static constexpr F64Vec4 safeGuard3{detail::D("-1.4105"), detail::D("0.78"), detail::D("-1.265"), detail::D("0.78")};
    static constexpr F64Vec4 safeGuard4{detail::D("-1.265"), detail::D("0.78"), detail::D("-1.17"), detail::D("0.667")};
    static constexpr F64Vec4 safeGuard5{detail::D("-0.105"), detail::D("0.667"), detail::D("-0.0852"), detail::D("0.76")};
    static constexpr F64Vec4 safeGuard6{detail::D("-0.0852"), detail::D("0.76"), detail::D("0"), detail::D("0.8")};

    // Derived with the F64 division, as every peer computes them.
    static constexpr F64 BALL_RADIUS = BALL_DIAMETER / F64::FromInt(2);
    static constexpr F64 RACK_X_OFFSET = TABLE_WIDTH / F64::FromInt(4);
};

static_assert(PoolConstants::BALL_RADIUS.Raw == 158913789);
static_assert(PoolConstants::RACK_X_OFFSET.Raw == 2727304232);

} // namespace sim
