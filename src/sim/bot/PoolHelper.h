#pragma once

#include <vector>

#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/math/F64ClientHelper.h"
#include "sim/math/F64Vec2.h"
#include "sim/math/F64Vec3.h"

namespace sim {

class PoolGameManager;

// "Is this line blocked" tests for the computer player and the aim line, with a blocking radius that
// grows with skill: a weak bot sees tight gaps as open, a strong one keeps a small margin.
struct PoolHelper {
    static bool IsDirectSegmentClear(const PoolGameManager& gm, F64Vec2 a, F64Vec2 b, int ignoreBallIdA,
                                     int ignoreBallIdB, SkillLevel selectionLevel);
    // The cue ball counts as an obstacle unless one of the ignore ids is 0; pass -1 or -999 for "none".
    static bool IsSegmentBlockedByBalls(const PoolGameManager& gm, F64Vec2 a, F64Vec2 b, int ignoreBallIdA,
                                        int ignoreBallIdB, SkillLevel selectionLevel);
    static bool ShouldCheckRailsFor(SkillLevel level);
    static bool IsSegmentBlockedByRails(const PoolGameManager& gm, F64Vec2 a, F64Vec2 b);
    static F64 GetBallBlockRadiusFor(SkillLevel level);
    static bool IsSegmentBlockedByBall(const PoolGameManager& gm, F64Vec2 a, F64Vec2 b, int ballId,
                                       SkillLevel selectionLevel);
    static F64 Clamp01(F64 x) { return F64::Clamp01(x); }
    // The stun-shot tangent line of the cue ball after it meets the ball at ghostPos; (0, 0) for a full hit.
    static F64Vec2 ComputeCueBallExitDirection(F64Vec2 cuePos, F64Vec2 ghostPos, F64Vec2 ballPos);
    static int GetNearestPocketIndexToPos(F64Vec2 pos, const std::vector<F64Vec3>& pockets);
    // Single-precision ray against a ball of the aim line: contactPosition is the moving ball's centre
    // when it touches the target (the ghost position).
    static bool IsTargeting(Vector2 startPos, Vector2 direction, Vector2 targetPos, float radius,
                            Vector2& contactPosition);
};

} // namespace sim
