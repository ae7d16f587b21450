/*
 * The three-component counterpart of F64Vec2, again holding raw Q32.32 values and calling Fixed64
 * for each component. Length and Normalize rest on Dot, and ToVec2 leads back to the plane type.
 */
#pragma once

#include "sim/math/F64Vec2.h"

namespace sim {

struct F64Vec3 {
    int64_t RawX = 0;
    int64_t RawY = 0;
    int64_t RawZ = 0;

    constexpr F64Vec3() = default;
    // Takes raw units, so integer literals given here are multiples of 2^-32, not whole numbers.
    constexpr F64Vec3(int64_t rawX, int64_t rawY, int64_t rawZ) : RawX(rawX), RawY(rawY), RawZ(rawZ) {}
    constexpr F64Vec3(F64 x, F64 y, F64 z) : RawX(x.Raw), RawY(y.Raw), RawZ(z.Raw) {}

    constexpr F64 X() const { return F64(RawX); }
    constexpr F64 Y() const { return F64(RawY); }
    constexpr F64 Z() const { return F64(RawZ); }
    constexpr F64 x() const { return F64(RawX); }
    constexpr F64 y() const { return F64(RawY); }
    constexpr F64 z() const { return F64(RawZ); }
    constexpr void x(F64 v) { RawX = v.Raw; }
    constexpr void y(F64 v) { RawY = v.Raw; }
    constexpr void z(F64 v) { RawZ = v.Raw; }

    constexpr F64Vec3 operator-() const { return {Fixed64::Neg(RawX), Fixed64::Neg(RawY), Fixed64::Neg(RawZ)}; }
    friend constexpr F64Vec3 operator+(F64Vec3 a, F64Vec3 b) {
        return {Fixed64::Add(a.RawX, b.RawX), Fixed64::Add(a.RawY, b.RawY), Fixed64::Add(a.RawZ, b.RawZ)};
    }
    friend constexpr F64Vec3 operator-(F64Vec3 a, F64Vec3 b) {
        return {Fixed64::Sub(a.RawX, b.RawX), Fixed64::Sub(a.RawY, b.RawY), Fixed64::Sub(a.RawZ, b.RawZ)};
    }
    friend constexpr F64Vec3 operator*(F64 s, F64Vec3 a) {
        return {Fixed64::Mul(s.Raw, a.RawX), Fixed64::Mul(s.Raw, a.RawY), Fixed64::Mul(s.Raw, a.RawZ)};
    }
    friend constexpr F64Vec3 operator*(F64Vec3 a, F64 s) {
        return {Fixed64::Mul(a.RawX, s.Raw), Fixed64::Mul(a.RawY, s.Raw), Fixed64::Mul(a.RawZ, s.Raw)};
    }
    // Divides each component by s directly instead of multiplying by a reciprocal, which would
    // round once more.
    friend constexpr F64Vec3 operator/(F64Vec3 a, F64 s) {
        return {Fixed64::DivPrecise(a.RawX, s.Raw), Fixed64::DivPrecise(a.RawY, s.Raw),
                Fixed64::DivPrecise(a.RawZ, s.Raw)};
    }
    friend constexpr bool operator==(F64Vec3 a, F64Vec3 b) = default;

    static constexpr F64 Dot(F64Vec3 a, F64Vec3 b) {
        // Each product returns to Q32.32 before the sum, so very small components can vanish: raw
        // 1000 squared is about 0.0002 of a raw unit.
        return F64(Fixed64::Add(Fixed64::Add(Fixed64::Mul(a.RawX, b.RawX), Fixed64::Mul(a.RawY, b.RawY)),
                                Fixed64::Mul(a.RawZ, b.RawZ)));
    }
    // Operand order sets the sign: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping them
    // gives (0, 0, -1).
    static constexpr F64Vec3 Cross(F64Vec3 a, F64Vec3 b) {
        return {Fixed64::Sub(Fixed64::Mul(a.RawY, b.RawZ), Fixed64::Mul(a.RawZ, b.RawY)),
                Fixed64::Sub(Fixed64::Mul(a.RawZ, b.RawX), Fixed64::Mul(a.RawX, b.RawZ)),
                Fixed64::Sub(Fixed64::Mul(a.RawX, b.RawY), Fixed64::Mul(a.RawY, b.RawX))};
    }
    static constexpr F64 LengthSqr(F64Vec3 a) { return Dot(a, a); }
    static constexpr F64 Length(F64Vec3 a) { return F64(Fixed64::Sqrt(LengthSqr(a).Raw)); }
    // The zero vector stays zero, as in F64Vec2, because RSqrt(0) is 0. Callers that need a real
    // direction must test for it themselves.
    static constexpr F64Vec3 Normalize(F64Vec3 a) { return F64(Fixed64::RSqrt(LengthSqr(a).Raw)) * a; }

    // Drops z without projecting or rescaling, so a unit vector with a z part comes out shorter
    // than 1.
    constexpr F64Vec2 ToVec2() const { return {RawX, RawY}; }
    constexpr F64 magnitude() const { return Length(*this); }
};

} // namespace sim
