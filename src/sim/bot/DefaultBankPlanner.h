#pragma once

#include "sim/bot/PoolBotBankPlanner.h"

namespace sim {

// The indirect planner of the cascade.
class DefaultBankPlanner : public PoolBotBankPlanner {
public:
    using PoolBotBankPlanner::PoolBotBankPlanner;

    bool TryFindBestIndirectPlan(const PoolBotSkillProfile& profile, F64 directPotScoreThreshold, PoolBall*& bestBall,
                                 int& bestPocket, F64Vec2& bestAimDir, BankPlan& bestPlan) override;
};

} // namespace sim
