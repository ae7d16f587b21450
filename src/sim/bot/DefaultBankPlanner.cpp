#include "sim/bot/DefaultBankPlanner.h"

namespace sim {

// Indirect plans (banks, kicks, combos) are not searched yet: the cascade goes on to the contact stage.
bool DefaultBankPlanner::TryFindBestIndirectPlan(const PoolBotSkillProfile&, F64, PoolBall*& bestBall, int& bestPocket,
                                                 F64Vec2& bestAimDir, BankPlan& bestPlan) {
    bestBall = nullptr;
    bestPocket = -1;
    bestAimDir = F64Vec2();
    bestPlan = BankPlan();
    bestPlan.Score = F64::MaxValue;
    return false;
}

} // namespace sim
