#pragma once

#include "sim/math/F64Vec2.h"
#include "sim/table/PoolConstants.h"

namespace sim {

struct PoolCollision2D {
    // Time of impact of two moving circles of the same radius within deltaTime.
    static bool WillCollide(F64Vec2 pos1, F64Vec2 vel1, F64Vec2 pos2, F64Vec2 vel2, F64 radius, F64 deltaTime,
                            F64Vec2& collisionPoint, F64& collisionTime);

    // True only when WillCollide with dp = pos2 - pos1, dv = vel2 - vel1, this radius and deltaTime reports
    // no contact, told from a box per axis without the root; false when it cannot tell. Serves the table's
    // ball radius, steps of 0 to 1 s, |dp| up to 4 m and |dv| up to 64 m/s per axis, and relative speeds of
    // at least 1/256 m/s along one axis (slower pairs take the full test).
    static constexpr bool SurelyMisses(F64Vec2 dp, F64Vec2 dv, F64 radius, F64 deltaTime) {
        return BoxServes(radius, deltaTime) && SurelyMissesInStep(dp, dv, deltaTime);
    }
    // The two parts of SurelyMisses, for a loop over pairs in one step: whether the box serves this radius and
    // step, and then its verdict on one pair.
    static constexpr bool BoxServes(F64 radius, F64 deltaTime) {
        return radius == PoolConstants::BALL_RADIUS && static_cast<uint64_t>(deltaTime.Raw) <= Fixed64::One;
    }
    static constexpr bool SurelyMissesInStep(F64Vec2 dp, F64Vec2 dv, F64 deltaTime);

private:
    // powers of two, so that one test of (|x| | |y|) bounds both axes
    static constexpr uint64_t kMaxGap = uint64_t(1) << 34;   // 4 m
    static constexpr uint64_t kMaxSpeed = uint64_t(1) << 38; // 64 m/s
    static constexpr uint64_t kMinSpeed = uint64_t(1) << 24; // 1/256 m/s
    static constexpr int64_t kMargin = 4294967;              // 0.001 m
    static constexpr uint64_t Abs(int64_t v) { return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v); }
};

// Why the box is exact. Let u = 2^-32 (one raw unit), s = 2R, and a', b', c' the computed coefficients, Q(t) =
// |dp + dv t|^2 - s^2 the exact quadratic of the computed dp and dv. The Muls floor, so |a' - a|, |c' - c| < 3u
// and |b' - b| < 4u: |Q(t) - P(t)| < 9u on [0, 1] for P(t) = a't^2 + b't + c'. A reported root t' is u_ = (-b' -+ q')
// / 2a' truncated, |t' - u_| < u (a saturated quotient is MaxValue, never within the step), and u_ solves
// 2a'u_ + b' = -+q', so P(u_) = (q'^2 - D) / 4a' with D = b'^2 - 4a'c'. disc' = Mul(b', b') - Mul(4a', c') is within
// 2u of D; Sqrt is within 2^-20 of the root plus one raw unit (the tests hold it to 2^-16 plus two units, eps
// below), so |q'^2 - disc'| <= 2.001 eps disc' + 4.001u sqrt(disc') + 4u^2. With a' >= 2^-16 (one axis at least
// 1/256 m/s) and |dp| <= 4 m per axis, Cauchy-Schwarz on the computed dot products gives disc' / 4a' <= s^2 +
// 2^-10 < 0.0065, so sqrt(disc') / 4a' <= 10.3. Then |P(u_)| <= 2.001 eps 0.0065 + 4.001u 10.3 + 2u / 2^-14 <
// 8e-6; P moves by under u (2a' + |b'|) <= 17500u < 4.1e-6 from u_ to t' (|dv| <= 64 m/s); so |Q(t')| < 1.3e-5
// m^2 and |dp + dv t'| < s + 1.3e-5 / 2s < s + 9e-5 m. On each axis |dp_x| <= s + 9e-5 + |dv_x| dt follows for
// any contact the root reports, so a gap wider than s + Mul(|dv_x|, dt) + u + 0.001 m on x or y has none.
constexpr bool PoolCollision2D::SurelyMissesInStep(F64Vec2 dp, F64Vec2 dv, F64 deltaTime) {
    const uint64_t vx = Abs(dv.RawX);
    const uint64_t vy = Abs(dv.RawY);
    const uint64_t gx = Abs(dp.RawX);
    const uint64_t gy = Abs(dp.RawY);
    // kMinSpeed <= (vx | vy) < kMaxSpeed in one comparison (below kMinSpeed the difference wraps): slower, the
    // root's error grows like 1 / |dv|^2
    if ((vx | vy) - kMinSpeed >= kMaxSpeed - kMinSpeed || (gx | gy) >= kMaxGap) {
        return false;
    }
    constexpr int64_t reach = (PoolConstants::BALL_RADIUS + PoolConstants::BALL_RADIUS).Raw + 1 + kMargin;
    // below 2^38 and 2^34: the products and sums stay far inside 63 bits
    const int64_t t = deltaTime.Raw;
    return static_cast<int64_t>(gy) > reach + Fixed64::Mul(static_cast<int64_t>(vy), t) ||
           static_cast<int64_t>(gx) > reach + Fixed64::Mul(static_cast<int64_t>(vx), t);
}

} // namespace sim
