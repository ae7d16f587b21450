#pragma once

#include <vector>

#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/math/F64Vec2.h"

namespace sim {

class PoolBall;
class PoolGameManager;
class PoolPlayer;

// A defensive full hit on a legal ball at the smallest of five speeds that brings a ball to a cushion,
// chosen to leave the opponent as few clear targets as possible.
class PoolBotSafetyPlanner {
public:
    struct SafetyPlan {
        PoolBall* Ball = nullptr;
        F64Vec2 AimDir;
        int OpponentOptions = 0; // the opponent's clear targets from where the cue ball stops
        F64 Score;               // lower is better
        F64 EstimatedPower;      // the chosen speed level
    };

    struct TraceResult {
        F64Vec2 EndPos;
        bool HitRail = false;
        int Bounces = 0;
    };

    explicit PoolBotSafetyPlanner(PoolGameManager& gm) : gm(gm) {}

    bool TryFindBestSafetyPlan(const PoolBotSkillProfile& profile, PoolBall*& bestBall, F64Vec2& bestAimDir,
                               SafetyPlan& bestPlan);
    // A straight roll inside the cloth rectangle; pockets, balls and the real cushion shape are ignored.
    static TraceResult TraceTrajectory(F64Vec2 startPos, F64Vec2 dir, F64 initialSpeed);
    int CountOpponentVisibleTargets(F64Vec2 fromPos, SkillLevel visionLevel) const;
    std::vector<PoolBall*> GetLegalTargetBallsForCurrentTurn() const;
    std::vector<PoolBall*> GetLegalTargetBallsForPlayer(const PoolPlayer* player) const;
    const PoolPlayer* GetOtherPlayer() const;

private:
    PoolGameManager& gm;
};

} // namespace sim
