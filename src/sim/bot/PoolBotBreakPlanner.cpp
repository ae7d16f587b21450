/*
 * Chooses the opening shot: it finds the ball nearest the cue ball, then aims either straight at
 * it or at a long-side cushion, depending on aiming skill. Errors are drawn from a generator
 * seeded by the profile, so the same table and profile give the same break.
 */
#include "sim/bot/PoolBotBreakPlanner.h"

#include "sim/bot/SimFormat.h"
#include "sim/game/PoolGameManager.h"
#include "sim/math/FloatToInt.h"
#include "sim/table/PoolConstants.h"
#include "sim/table/SimLog.h"

namespace sim {

namespace {
using C = PoolConstants;
using F = SimFormat;
} // namespace

// Despite its name this is an error scale: the better the player, the smaller the value. Levels
// above Pro count as Pro, those below Off as Off.
float PoolBotBreakPlanner::Skill01(SkillLevel level) {
    switch (level) {
    case SkillLevel::Off: return 1.0f;
    case SkillLevel::Low: return 0.8f;
    case SkillLevel::Medium: return 0.45f;
    case SkillLevel::High: return 0.2f;
    case SkillLevel::Pro: return 0.05f;
    }
    return level > SkillLevel::Pro ? 0.05f : 1.0f;
}

// Builds the fixed-point value from its raw form with 32 fractional bits, so 0.5 becomes
// 2147483648.
F64 PoolBotBreakPlanner::FromFloat(float f) { return F64(FloatToInt<int64_t>(f * 4294967296.0f)); }

PoolBall* PoolBotBreakPlanner::FindApexBall(F64Vec2 cuePos) const {
    PoolBall* best = nullptr;
    F64 bestDist = F64::MaxValue;
    for (PoolBall* ball : gm.balls) {
        if (ball == nullptr || ball->IsPocketed || ball->Id == 0) {
            continue;
        }
        const F64 d = F64Vec2::Distance(ball->Position.ToVec2(), cuePos);
        // The strict comparison keeps the earlier ball on a tie.
        if (best == nullptr || d < bestDist) {
            best = ball;
            bestDist = d;
        }
    }
    return best;
}

bool PoolBotBreakPlanner::TrySelectBreakShot(const PoolBotSkillProfile& profile, PoolBall*& targetBall,
                                             int& pocketIndex, F64Vec2& aimDir, ShotType& shotType) {
    targetBall = nullptr;
    pocketIndex = -1;
    aimDir = F64Vec2();
    shotType = ShotType::Break;
    // Only the first shot of a game is a break; otherwise the caller gets no target and a zero
    // aim.
    if (gm.shotNumber != 0 || gm.cueBall == nullptr) {
        return false;
    }
    const F64Vec2 cue = gm.cueBall->Position.ToVec2();
    PoolBall* apex = FindApexBall(cue);
    targetBall = apex;
    if (apex == nullptr) {
        return false;
    }
    LastStrategy = profile.Aiming == SkillLevel::High || profile.Aiming == SkillLevel::Pro ? BreakStrategy::IndirectRail
                                                                                            : BreakStrategy::DirectHead;
    const BotRng rng(profile.Seed + 7777);
    // The generator is passed by value, so each plan draws from the start of the sequence.
    aimDir = LastStrategy == BreakStrategy::DirectHead ? PlanDirectHeadBreak(cue, apex, profile, rng)
                                                       : PlanIndirectRailBreak(cue, apex, profile, rng);
    BotLog(F::Format("[BOT-DECISION] Break ({0}) -> ball {1}", {F::Str(ToString(LastStrategy)), F::Int(apex->Id)}));
    return true;
}

F64Vec2 PoolBotBreakPlanner::PlanDirectHeadBreak(F64Vec2 cuePos, const PoolBall* apexBall,
                                                 const PoolBotSkillProfile& profile, BotRng rng) const {
    const float e = Skill01(profile.Aiming);
    const float rf = C::BALL_RADIUS.Float();
    const F64Vec2 apex = apexBall->Position.ToVec2();
    const F64Vec2 k = F64Vec2::Normalize(apex - cuePos);
    // Perpendicular to the line of aim, so the error shifts the aim point sideways across the apex
    // ball.
    const F64Vec2 p(-k.y(), k.x());
    const float u = rng.Next01();
    // u becomes -1 to 1, scaled by a reach that is 1.5 ball radii at e = 1 and shrinks towards
    // 0.005 as e nears 0.
    const float off = (u * 2.0f - 1.0f) * (e * (rf * 1.5f - 0.005f) + 0.005f);
    const F64Vec2 aimPoint = apex + p * FromFloat(off);
    return F64Vec2::Normalize(aimPoint - cuePos);
}

F64Vec2 PoolBotBreakPlanner::PlanIndirectRailBreak(F64Vec2 cuePos, const PoolBall* apexBall,
                                                   const PoolBotSkillProfile& profile, BotRng rng) const {
    const float e = Skill01(profile.Aiming);
    const F64Vec2 apex = apexBall->Position.ToVec2();
    // The line a ball's centre is on when it touches that cushion.
    const F64 railLine = C::TABLE_HEIGHT / 2 - C::BALL_RADIUS;
    const float u1 = rng.Next01();
    const F64 y = u1 < 0.5f ? railLine : -railLine;
    // The share of the way to the apex ball at which the cushion is hit: 0.59 for High (e = 0.2)
    // and 0.635 for Pro (e = 0.05).
    const float f = e * -0.29999998f + 0.65f;
    F64 x = cuePos.x() + (apex.x() - cuePos.x()) * FromFloat(f);
    // Drawn after the side is chosen; swapping the two draws would change the break for a given
    // seed. At e = 0.2 the shift is at most 0.024 either way.
    const float u2 = rng.Next01();
    x += FromFloat((u2 * 2.0f - 1.0f) * (e * 0.07f + 0.01f));
    return F64Vec2::Normalize(F64Vec2(x, y) - cuePos);
}

void PoolBotBreakPlanner::BotLog(std::string_view msg) const {
    SimLog::Write(F::Format("[BOT] sn:{0} {1}", {F::Int(gm.shotNumber), F::Str(msg)}));
}

} // namespace sim
