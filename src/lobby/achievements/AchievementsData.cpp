/*
 * Refills the page's model in place from the missions service, rows first and then the counts, and
 * returns a copy that callers holding the model can ignore.
 */
#include "lobby/achievements/AchievementsData.h"

#include "economy/missions/MissionsManager.h"

namespace lobby {

AchievementsData AchievementsData::Load() {
    achievements = economy::MissionsManager::GetAchievementDisplayData();
    const auto [completed, total] = economy::MissionsManager::AchievementCompletionCount();
    achievementCompleted = completed;
    achievementTotal = total;
    completedUnclaimedCount = economy::MissionsManager::AchievementsUnclaimedCount();
    return *this;
}

} // namespace lobby
