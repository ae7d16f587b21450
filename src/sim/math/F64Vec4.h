/*
 * Stores four fixed-point numbers as raw integers, so a cushion segment travels as one value: its
 * start in RawX and RawY, its end in RawZ and RawW. The accessors wrap them as F64 on demand.
 */
#pragma once

#include "sim/math/F64.h"

namespace sim {

struct F64Vec4 {
    int64_t RawX = 0;
    int64_t RawY = 0;
    int64_t RawZ = 0;
    int64_t RawW = 0;

    constexpr F64Vec4() = default;
    constexpr F64Vec4(int64_t rawX, int64_t rawY, int64_t rawZ, int64_t rawW)
        : RawX(rawX), RawY(rawY), RawZ(rawZ), RawW(rawW) {}
    constexpr F64Vec4(F64 x, F64 y, F64 z, F64 w) : RawX(x.Raw), RawY(y.Raw), RawZ(z.Raw), RawW(w.Raw) {}

    constexpr F64 x() const { return F64(RawX); }
    constexpr F64 y() const { return F64(RawY); }
    constexpr F64 z() const { return F64(RawZ); }
    constexpr F64 w() const { return F64(RawW); }

    // Mirrors a segment (x1, y1, x2, y2) through the table centre.
    constexpr F64Vec4 operator-() const {
        // Neg wraps, so a raw INT64_MIN stays INT64_MIN instead of overflowing.
        return {Fixed64::Neg(RawX), Fixed64::Neg(RawY), Fixed64::Neg(RawZ), Fixed64::Neg(RawW)};
    }
    friend constexpr bool operator==(F64Vec4 a, F64Vec4 b) = default;
};

} // namespace sim
