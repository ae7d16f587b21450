/*
 * Chooses a defensive shot by trying a full hit on each legal ball and scoring what it leaves the
 * opponent. TryFindBestSafetyPlan drops balls without a clear line from the cue ball, traces the
 * cue ball and the object ball at rising speeds until one of them meets a cushion, then counts the
 * opponent's clear targets from the cue ball's traced end point. The lowest score wins. The traces
 * are estimates that move nothing in gm, which supplies the balls and the turn.
 */
#include "sim/bot/PoolBotSafetyPlanner.h"

#include <array>

#include "sim/bot/PoolBotPlanner.h"
#include "sim/bot/PoolHelper.h"
#include "sim/bot/SimFormat.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"
#include "sim/table/SimLog.h"

namespace sim {

namespace {
using C = PoolConstants;
using F = SimFormat;

// Mirrors a coordinate that crossed a bound back inside; true when it did.
bool Reflect(F64& pos, F64& vel, F64 low, F64 high) {
    if (pos < low) {
        // The overshoot is folded back by the same amount: with low = -1, a pos of -1.02 becomes
        // -0.98. A pos exactly on a bound is no bounce.
        pos = low + (low - pos);
    } else if (pos > high) {
        pos = high - (pos - high);
    } else {
        return false;
    }
    // Just this axis is damped, so a glancing hit keeps its motion along the cushion.
    vel = -vel * C::Mu_rail;
    return true;
}
} // namespace

std::vector<PoolBall*> PoolBotSafetyPlanner::GetLegalTargetBallsForCurrentTurn() const {
    return PoolBotPlanner::LegalTargets(gm, gm.turnPlayer);
}

std::vector<PoolBall*> PoolBotSafetyPlanner::GetLegalTargetBallsForPlayer(const PoolPlayer* player) const {
    return PoolBotPlanner::LegalTargets(gm, player);
}

const PoolPlayer* PoolBotSafetyPlanner::GetOtherPlayer() const { return PoolBotPlanner::OtherPlayer(gm); }

PoolBotSafetyPlanner::TraceResult PoolBotSafetyPlanner::TraceTrajectory(F64Vec2 startPos, F64Vec2 dir,
                                                                        F64 initialSpeed) {
    TraceResult result{startPos, false, 0};
    if (dir == F64Vec2() || initialSpeed <= F64()) {
        return result;
    }
    const F64 r = C::BALL_RADIUS;
    // The bounds are for the ball's centre, hence one radius inside the table edges, with the
    // origin at the table's middle.
    const F64 minX = -C::TABLE_WIDTH / 2 + r;
    const F64 maxX = C::TABLE_WIDTH / 2 - r;
    const F64 minY = -C::TABLE_HEIGHT / 2 + r;
    const F64 maxY = C::TABLE_HEIGHT / 2 - r;
    const F64 decel = C::Mu_roll * C::gr;
    const F64 dt = C::PHYSICS_TIMESTEP;
    const F64 stopSpeed = F64::FromDecimal4("0.01");
    F64Vec2 pos = startPos;
    F64Vec2 vel = F64Vec2::Normalize(dir) * initialSpeed;
    F64 speed = initialSpeed;
    for (int step = 0; step < 500; ++step) {
        if (speed < stopSpeed) {
            break;
        }
        pos = pos + vel * dt;
        // Rolling loss applies to steps without a bounce; a bounce step takes its speed from the
        // damped velocity instead.
        const F64 slower = speed - decel * dt;
        F64 px = pos.x(), py = pos.y(), vx = vel.x(), vy = vel.y();
        const bool bouncedX = Reflect(px, vx, minX, maxX);
        const bool bouncedY = Reflect(py, vy, minY, maxY);
        pos = F64Vec2(px, py);
        vel = F64Vec2(vx, vy);
        if (bouncedX || bouncedY) {
            speed = vel.magnitude();
            result.HitRail = true;
            // A corner hit that reflects both axes in one step counts once. The third bounce ends
            // the trace.
            ++result.Bounces;
            if (result.Bounces > 2) {
                break;
            }
        } else {
            speed = slower < F64() ? F64() : slower;
        }
        // Rescaling keeps the length of vel equal to speed. At zero there is nothing to rescale,
        // and the stopSpeed test ends the loop.
        if (speed > F64()) {
            vel = F64Vec2::Normalize(vel) * speed;
        }
    }
    result.EndPos = pos;
    return result;
}

int PoolBotSafetyPlanner::CountOpponentVisibleTargets(F64Vec2 fromPos, SkillLevel visionLevel) const {
    int count = 0;
    for (const PoolBall* ball : GetLegalTargetBallsForPlayer(GetOtherPlayer())) {
        // Id 0 is ignored because the cue ball is imagined at fromPos, not where it lies now; the
        // target's own id is ignored so that it does not block itself. The other balls count at
        // their present positions.
        if (!ball->IsPocketed &&
            PoolHelper::IsDirectSegmentClear(gm, fromPos, ball->Position.ToVec2(), 0, ball->Id, visionLevel)) {
            ++count;
        }
    }
    return count;
}

bool PoolBotSafetyPlanner::TryFindBestSafetyPlan(const PoolBotSkillProfile& profile, PoolBall*& bestBall,
                                                 F64Vec2& bestAimDir, SafetyPlan& bestPlan) {
    // The outputs are reset before any early return, so a false result leaves a null ball, a zero
    // direction and a default plan.
    bestBall = nullptr;
    bestAimDir = F64Vec2();
    bestPlan = SafetyPlan();
    const std::vector<PoolBall*> legal = GetLegalTargetBallsForCurrentTurn();
    if (legal.empty() || gm.cueBall == nullptr) {
        return false;
    }
    const F64Vec2 cue = gm.cueBall->Position.ToVec2();
    static const std::array<F64, 5> kPowerLevels = {F64::FromDecimal4("0.25"), F64::FromDecimal4("0.35"),
                                                    F64::FromDecimal4("0.45"), F64::FromDecimal4("0.55"),
                                                    F64::FromDecimal4("0.65")};
    F64 best = F64::MaxValue;
    for (PoolBall* ball : legal) {
        if (ball == nullptr || ball->IsPocketed || ball->Id == 0) {
            continue;
        }
        const F64Vec2 b = ball->Position.ToVec2();
        F64Vec2 k = b - cue;
        if (k == F64Vec2()) {
            continue;
        }
        k = F64Vec2::Normalize(k);
        if (!PoolHelper::IsDirectSegmentClear(gm, cue, b, 0, ball->Id, profile.TargetSelection)) {
            continue;
        }
        const F64Vec2 ghost = b - k * (2 * C::BALL_RADIUS);
        F64Vec2 exit = PoolBotPlanner::ComputeCueBallExitDirection(cue, ghost, b);
        // A full hit has no tangent direction. Without this fallback the trace would get a zero
        // direction and end at the ghost position without a rail.
        if (exit == F64Vec2()) {
            exit = k;
        }
        const F64Vec2 objectDir = F64Vec2::Normalize(b - ghost);
        for (const F64 p : kPowerLevels) {
            // The five levels give cue speeds from 0.5 to 1.3 and object ball speeds from 0.425 to
            // 1.105.
            const F64 cueSpeed = p * F64::FromDecimal4("2.0");
            const F64 objectSpeed = cueSpeed * F64::FromDecimal4("0.85");
            const TraceResult tc = TraceTrajectory(ghost, exit, cueSpeed);
            const TraceResult to = TraceTrajectory(b, objectDir, objectSpeed);
            if (!tc.HitRail && !to.HitRail) {
                continue;
            }
            const int n = CountOpponentVisibleTargets(tc.EndPos, profile.TargetSelection);
            // Opponent options dominate: power adds at most 1.3 and distance 0.05 per unit. One
            // option at power 0.35 and distance 1 scores 10 + 0.7 + 0.05 = 10.75, while no options
            // at power 0.65 and distance 2 scores 1.3 + 0.1 = 1.4.
            const F64 score = F64::FromInt(n) * F64::FromDecimal4("10.0") + p * F64::FromDecimal4("2.0") +
                              F64Vec2::Distance(cue, b) * F64::FromDecimal4("0.05");
            // The strict comparison keeps the earlier ball on a tie.
            if (score < best) {
                best = score;
                bestBall = ball;
                bestAimDir = k;
                bestPlan = SafetyPlan{ball, k, n, score, p};
            }
            // The first level that brings a ball to a cushion settles this ball, even if its score
            // lost; harder hits are not tried.
            break;
        }
    }
    if (bestBall == nullptr) {
        return false;
    }
    SimLog::Write(F::Format("[BOT-DECISION] Safety -> ball {0} (opponent options: {1}, power: {2:0.00})",
                            {F::Int(bestBall->Id), F::Int(bestPlan.OpponentOptions),
                             F::Num(bestPlan.EstimatedPower.Float())}));
    return true;
}

} // namespace sim
