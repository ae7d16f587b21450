#pragma once

#include "economy/missions/MissionDisplayData.h"
#include "foundation/ui/PageModel.h"

#include <vector>

namespace lobby {

// The achievements page's model: the rows of the missions service and its counts.
class AchievementsData : public Zolt::UI::Controller::PageModel<AchievementsData> {
public:
    std::vector<economy::AchievementDisplayData> achievements;
    int achievementCompleted = 0;
    int achievementTotal = 0;
    int completedUnclaimedCount = 0;

    AchievementsData Load() override;
};

} // namespace lobby
