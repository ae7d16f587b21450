/*
 * Defines the interface through which a caller asks for an indirect shot, and the plan record in
 * which an implementation returns the chosen aim and how it was judged.
 */
#pragma once

#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/math/F64Vec2.h"

namespace sim {

class PoolBall;
class PoolBotPlanner;
class PoolGameManager;

// The seam for indirect plans (banks, kicks, combos, kick contacts) of the shot cascade.
class PoolBotBankPlanner {
public:
    enum class BankShotType : int { Bank = 0, Kick = 1, Combo = 2, KickContact = 3 };

    struct BankPlan {
        PoolBall* TargetBall = nullptr;
        // -1 when the shot only seeks contact and aims at no pocket.
        int Pocket = 0;
        F64Vec2 AimDir;
        // Lower is better.
        F64 Score;
        BankShotType ShotType = BankShotType::Bank;
        int RailBounces = 0;
        F64Vec2 ReflectionPoint;
        // In a combo, the ball struck first; TargetBall is the one to be pocketed.
        PoolBall* ContactBall = nullptr;
        F64 CutDot;
        F64 TotalDistance;
    };

    PoolBotBankPlanner(PoolGameManager& gm, PoolBotPlanner& planner) : gm(gm), planner(planner) {}
    virtual ~PoolBotBankPlanner() = default;

    virtual bool TryFindBestIndirectPlan(const PoolBotSkillProfile& profile, F64 directPotScoreThreshold,
                                         PoolBall*& bestBall, int& bestPocket, F64Vec2& bestAimDir,
                                         BankPlan& bestPlan) = 0;
    // The base planner knows no kick contacts.
    virtual bool TryFindKickContactPlan(const PoolBotSkillProfile& profile, PoolBall*& bestBall, F64Vec2& bestAimDir,
                                        BankPlan& bestPlan);

protected:
    // Held by reference, so both must outlive the planner.
    PoolGameManager& gm;
    PoolBotPlanner& planner;
};

const char* ToString(PoolBotBankPlanner::BankShotType v);

} // namespace sim
