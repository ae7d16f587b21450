/*
 * Supplies the default answer for planners without kick contacts, which clears every output and
 * reports failure, and the shot type names used in log lines.
 */
#include "sim/bot/PoolBotBankPlanner.h"

namespace sim {

bool PoolBotBankPlanner::TryFindKickContactPlan(const PoolBotSkillProfile&, PoolBall*& bestBall, F64Vec2& bestAimDir,
                                                BankPlan& bestPlan) {
    bestBall = nullptr;
    bestAimDir = F64Vec2();
    bestPlan = BankPlan();
    return false;
}

const char* ToString(PoolBotBankPlanner::BankShotType v) {
    switch (v) {
    case PoolBotBankPlanner::BankShotType::Bank: return "Bank";
    case PoolBotBankPlanner::BankShotType::Kick: return "Kick";
    case PoolBotBankPlanner::BankShotType::Combo: return "Combo";
    case PoolBotBankPlanner::BankShotType::KickContact: return "KickContact";
    }
    // Reached only by a value outside the enum, for example from a cast.
    return "Bank";
}

} // namespace sim
