/*
 * A pair of raw Q32.32 components with the arithmetic of a plane vector. Operators work on the raw
 * fields through Fixed64, and the lengths, distances and Normalize all build on Dot, so its range
 * limits theirs.
 */
#pragma once

#include "sim/math/F64.h"

namespace sim {

struct F64Vec2 {
    int64_t RawX = 0;
    int64_t RawY = 0;

    constexpr F64Vec2() = default;
    // Plain integers bind here as raw units: F64Vec2(1, 0) is 2^-32 long. Pass F64 values for
    // whole numbers.
    constexpr F64Vec2(int64_t rawX, int64_t rawY) : RawX(rawX), RawY(rawY) {}
    constexpr F64Vec2(F64 x, F64 y) : RawX(x.Raw), RawY(y.Raw) {}

    constexpr F64 X() const { return F64(RawX); }
    constexpr F64 Y() const { return F64(RawY); }
    constexpr F64 x() const { return F64(RawX); }
    constexpr F64 y() const { return F64(RawY); }
    constexpr void x(F64 v) { RawX = v.Raw; }
    constexpr void y(F64 v) { RawY = v.Raw; }

    constexpr F64Vec2 operator-() const { return {Fixed64::Neg(RawX), Fixed64::Neg(RawY)}; }
    friend constexpr F64Vec2 operator+(F64Vec2 a, F64Vec2 b) {
        return {Fixed64::Add(a.RawX, b.RawX), Fixed64::Add(a.RawY, b.RawY)};
    }
    friend constexpr F64Vec2 operator-(F64Vec2 a, F64Vec2 b) {
        return {Fixed64::Sub(a.RawX, b.RawX), Fixed64::Sub(a.RawY, b.RawY)};
    }
    friend constexpr F64Vec2 operator*(F64 s, F64Vec2 a) {
        return {Fixed64::Mul(s.Raw, a.RawX), Fixed64::Mul(s.Raw, a.RawY)};
    }
    friend constexpr F64Vec2 operator*(F64Vec2 a, F64 s) { return s * a; }
    friend constexpr F64Vec2 operator/(F64Vec2 a, F64 s) {
        return {Fixed64::DivPrecise(a.RawX, s.Raw), Fixed64::DivPrecise(a.RawY, s.Raw)};
    }
    friend constexpr bool operator==(F64Vec2 a, F64Vec2 b) = default;

    static constexpr F64 Dot(F64Vec2 a, F64Vec2 b) {
        return F64(Fixed64::Add(Fixed64::Mul(a.RawX, b.RawX), Fixed64::Mul(a.RawY, b.RawY)));
    }
    // The square has to fit the format too, so lengths must stay below about 46340, the root of
    // 2^31.
    static constexpr F64 LengthSqr(F64Vec2 a) { return Dot(a, a); }
    static constexpr F64 Length(F64Vec2 a) { return F64(Fixed64::Sqrt(LengthSqr(a).Raw)); }
    // Takes a different root routine from Length, so swapping the two may change raw results.
    static constexpr F64 LengthFast(F64Vec2 a) { return F64(Fixed64::SqrtFast(LengthSqr(a).Raw)); }
    static constexpr F64 Distance(F64Vec2 a, F64Vec2 b) { return Length(a - b); }
    static constexpr F64 DistanceFast(F64Vec2 a, F64Vec2 b) { return LengthFast(a - b); }
    // No zero test: RSqrt(0) is 0, so the zero vector comes back as itself.
    static constexpr F64Vec2 Normalize(F64Vec2 a) { return F64(Fixed64::RSqrt(LengthSqr(a).Raw)) * a; }
    // Needs a unit normal, since n is not normalized here. With v = (1, -1) and n = (0, 1) the dot
    // product is -1, d2 is -2 and the result is (1, 1). The doubling shifts an unsigned copy, so a
    // large value wraps.
    static constexpr F64Vec2 Reflect(F64Vec2 v, F64Vec2 n) {
        const F64 d2(static_cast<int64_t>(static_cast<uint64_t>(Dot(v, n).Raw) << 1));
        return v - d2 * n;
    }

    constexpr F64 magnitude() const { return Length(*this); }
};

} // namespace sim
