#pragma once

#include "foundation/models/TaskReward.h"

#include <cstdint>
#include <optional>
#include <string>

namespace economy {

// What every task row holds of its stored item: where to send the claim and how far it got.
struct TaskRowProgress {
    std::string taskId;
    std::string itemId;
    std::int32_t progress = 0;
    std::int32_t target = 0;
    std::int32_t level = 0;
    bool isPassed = false;
    bool isClaimed = false;

    bool IsCompleted() const { return isPassed; }
    bool CanClaim() const { return isPassed && !isClaimed; }
    float ProgressRatio() const { return target > 0 ? static_cast<float>(progress) / static_cast<float>(target) : 0.f; }
};

// One daily or weekly mission joined from the stored task item and its settings row.
struct MissionDisplayData : TaskRowProgress {
    std::string mission;
    std::string category;
    std::string categoryKey;
    std::string difficultyKey;
    std::string description;
    std::string title;
    std::optional<Tavrin::Network::Api::TaskReward> rewards;
    std::string endsAt;
};

// One achievement step; progress and target count within the current tier only.
struct AchievementDisplayData : TaskRowProgress {
    std::string category;
    std::string title;
    std::string description;
    std::optional<Tavrin::Network::Api::TaskReward> rewards;
};

} // namespace economy
