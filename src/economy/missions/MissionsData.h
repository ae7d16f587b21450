#pragma once

#include "economy/missions/MissionDisplayData.h"
#include "foundation/ui/PageModel.h"

#include <optional>
#include <string>
#include <vector>

namespace economy {

// The missions page's model: the daily and weekly rows, their counts and the ends of both groups.
struct MissionsData : Zolt::UI::Controller::PageModel<MissionsData> {
    std::vector<MissionDisplayData> dailyMissions;
    std::vector<MissionDisplayData> weeklyMissions;
    int dailyCompleted = 0;
    int dailyTotal = 0;
    int weeklyCompleted = 0;
    int weeklyTotal = 0;
    // Claimable rows among the ones the page shows, so the claim dot never counts a card that is not there.
    int completedUnclaimedCount = 0;
    std::optional<std::string> dailyEndsAt;
    std::optional<std::string> weeklyEndsAt;

    MissionsData Load() override;
};

// What one mission card shows of its row.
struct MissionCardTexts {
    std::string name;
    std::string progress;
    float sliderMax = 1.f;
    float sliderValue = 0.f;
    bool showTier = false;
    std::string tierSprite;
    std::string xp;    // empty when not shown
    std::string coins; // empty when not shown
    std::string cash;  // empty when not shown
    bool canClaim = false;
    std::string claimLabel;

    static MissionCardTexts Of(const MissionDisplayData& row);
};

} // namespace economy
