/*
 * Answers whether a straight path is free and where balls meet. The clear-line test checks balls
 * first, with a radius set by skill, and then rails for the two highest levels. Blocking tests
 * read the balls and rail capsules of gm and change nothing, while the exit direction, nearest
 * pocket and aim ray work from their arguments alone.
 */
#include "sim/bot/PoolHelper.h"

#include <algorithm>
#include <cmath>

#include "sim/bot/PoolMath2D.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

namespace sim {

namespace {
using C = PoolConstants;

// Squared to match DistancePointToSegmentSq, which saves a root per ball.
F64 BlockDistanceSq(SkillLevel level) {
    const F64 rho = PoolHelper::GetBallBlockRadiusFor(level);
    return rho * rho;
}
} // namespace

// Two radii is the distance at which a moving ball just touches another. Off and Low use 1.8, so a
// ball 1.9 radii from the line counts as clear for them and as blocking from Medium up.
F64 PoolHelper::GetBallBlockRadiusFor(SkillLevel level) {
    switch (level) {
    case SkillLevel::Medium: return 2 * C::BALL_RADIUS;
    case SkillLevel::High: return 2 * C::BALL_RADIUS + F64::FromDecimal4("0.001");
    case SkillLevel::Pro: return 2 * C::BALL_RADIUS + F64::FromDecimal4("0.002");
    default: return F64::FromDecimal4("1.8") * C::BALL_RADIUS;
    }
}

bool PoolHelper::IsSegmentBlockedByBalls(const PoolGameManager& gm, F64Vec2 a, F64Vec2 b, int ignoreBallIdA,
                                         int ignoreBallIdB, SkillLevel selectionLevel) {
    const F64 limit = BlockDistanceSq(selectionLevel);
    for (const PoolBall* ball : gm.balls) {
        if (ball->IsPocketed || ball->Id == ignoreBallIdA || ball->Id == ignoreBallIdB) {
            continue;
        }
        // A ball exactly at the limit does not block.
        if (bot::PoolMath2D::DistancePointToSegmentSq(ball->Position.ToVec2(), a, b) < limit) {
            return true;
        }
    }
    return false;
}

bool PoolHelper::ShouldCheckRailsFor(SkillLevel level) { return level == SkillLevel::High || level == SkillLevel::Pro; }

bool PoolHelper::IsSegmentBlockedByRails(const PoolGameManager& gm, F64Vec2 a, F64Vec2 b) {
    // A rail is a segment with thickness fakeBallRadius, so the moving ball's centre must stay
    // that far plus its own radius away, whatever the skill.
    const F64 limit = C::fakeBallRadius + C::BALL_RADIUS;
    for (const F64Vec4& rail : gm.railCapsules) {
        if (bot::PoolMath2D::DistanceSegmentToSegment(a, b, F64Vec2(rail.x(), rail.y()), F64Vec2(rail.z(), rail.w())) <
            limit) {
            return true;
        }
    }
    return false;
}

bool PoolHelper::IsDirectSegmentClear(const PoolGameManager& gm, F64Vec2 a, F64Vec2 b, int ignoreBallIdA,
                                      int ignoreBallIdB, SkillLevel selectionLevel) {
    if (IsSegmentBlockedByBalls(gm, a, b, ignoreBallIdA, ignoreBallIdB, selectionLevel)) {
        return false;
    }
    return !(ShouldCheckRailsFor(selectionLevel) && IsSegmentBlockedByRails(gm, a, b));
}

bool PoolHelper::IsSegmentBlockedByBall(const PoolGameManager& gm, F64Vec2 a, F64Vec2 b, int ballId,
                                        SkillLevel selectionLevel) {
    // A negative id means no ball, so nothing can block.
    if (ballId < 0) {
        return false;
    }
    for (const PoolBall* ball : gm.balls) {
        if (ball->Id != ballId) {
            continue;
        }
        if (ball->IsPocketed) {
            return false;
        }
        return bot::PoolMath2D::DistancePointToSegmentSq(ball->Position.ToVec2(), a, b) < BlockDistanceSq(selectionLevel);
    }
    return false;
}

F64Vec2 PoolHelper::ComputeCueBallExitDirection(F64Vec2 cuePos, F64Vec2 ghostPos, F64Vec2 ballPos) {
    F64Vec2 v = ghostPos - cuePos;
    if (v == F64Vec2()) {
        return {};
    }
    v = F64Vec2::Normalize(v);
    F64Vec2 m = ballPos - ghostPos;
    if (m == F64Vec2()) {
        return {};
    }
    m = F64Vec2::Normalize(m);
    // Removes the part of the travel that goes into the object ball. With v = (1, 0) and m = (0.6,
    // 0.8) the dot is 0.6, t is (0.64, -0.48) and the result is (0.8, -0.6).
    const F64Vec2 t = v - m * F64Vec2::Dot(v, m);
    // For unit vectors this is the squared sine of the cut angle, so cuts under about 0.57 degrees
    // count as full hits and give no direction.
    if (F64Vec2::Dot(t, t) <= F64::FromDecimal4("0.0001")) {
        return {};
    }
    return F64Vec2::Normalize(t);
}

int PoolHelper::GetNearestPocketIndexToPos(F64Vec2 pos, const std::vector<F64Vec3>& pockets) {
    // An empty list also returns 0, so the caller must check for pockets before using the index.
    // On a tie the lower index wins.
    int best = 0;
    F64 bestDist = F64::MaxValue;
    for (size_t i = 0; i < pockets.size(); ++i) {
        const F64 d = F64Vec2::Distance(pos, pockets[i].ToVec2());
        if (d < bestDist) {
            bestDist = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

bool PoolHelper::IsTargeting(Vector2 startPos, Vector2 direction, Vector2 targetPos, float radius,
                             Vector2& contactPosition) {
    contactPosition = {0, 0};
    // The engine's normalisation: too short a vector becomes zero, and a zero direction misses.
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Written as a negated test so that a NaN length also misses.
    if (!(length > 1e-5f)) {
        return false;
    }
    const Vector2 d{direction.x / length, direction.y / length};
    // The cross product with a unit direction is the signed distance of the target's centre from
    // the ray; beyond two radii the balls pass each other.
    const float c = (startPos.x - targetPos.x) * d.y - (startPos.y - targetPos.y) * d.x;
    if (std::fabs(c) > radius + radius) {
        return false;
    }
    // Distance along the ray to the point nearest the target; negative means the target lies
    // behind.
    float s = (targetPos.x - startPos.x) * d.x + (targetPos.y - startPos.y) * d.y;
    if (s < 0) {
        return false;
    }
    // At the grazing limit (|c| = 2 radius) the difference of squares can round a hair below zero; its root
    // would be NaN and pass every test below.
    s = s - std::sqrt(std::max(radius * 4 * radius - c * c, 0.0f));
    // Negative here means the balls already overlap at the start, which counts as a miss. From (0,
    // 0) along (1, 0) with radius 1 and target (10, 1.2), s is 10 - 1.6 = 8.4 and contact is at
    // (8.4, 0).
    if (s < 0) {
        return false;
    }
    contactPosition = {startPos.x + d.x * s, startPos.y + d.y * s};
    return true;
}

} // namespace sim
