#pragma once

#include <string_view>

#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/math/F64Vec2.h"

namespace sim {

class PoolBall;
class PoolGameManager;

// The opening break: straight at the front ball with a skill-dependent sideways error, or, for a good
// aimer, off a long cushion into the rack. Seeded from the profile, so a profile always breaks the same way.
class PoolBotBreakPlanner {
public:
    explicit PoolBotBreakPlanner(PoolGameManager& gm) : gm(gm) {}

    bool TrySelectBreakShot(const PoolBotSkillProfile& profile, PoolBall*& targetBall, int& pocketIndex,
                            F64Vec2& aimDir, ShotType& shotType);
    PoolBall* FindApexBall(F64Vec2 cuePos) const;
    // The generator comes by value: planning never advances the caller's copy.
    F64Vec2 PlanDirectHeadBreak(F64Vec2 cuePos, const PoolBall* apexBall, const PoolBotSkillProfile& profile,
                                BotRng rng) const;
    F64Vec2 PlanIndirectRailBreak(F64Vec2 cuePos, const PoolBall* apexBall, const PoolBotSkillProfile& profile,
                                  BotRng rng) const;
    // Aiming error scale of a skill level, 1 worst.
    static float Skill01(SkillLevel level);
    // raw = f x 2^32 truncated toward zero; NaN, infinities and overflow give the smallest raw value.
    static F64 FromFloat(float f);
    void BotLog(std::string_view msg) const;

    BreakStrategy LastStrategy = BreakStrategy::DirectHead;

private:
    PoolGameManager& gm;
};

} // namespace sim
