/*
 * Describes an achievement and its tiers, each pairing a target with an optional reward.
 */
#pragma once
#include "foundation/models/TaskReward.h"
#include "json/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tavrin::Network::Api {

struct TaskAchievementTier {
    std::int32_t level = 0;
    std::int32_t target = 0;
    std::optional<TaskReward> rewards;
    POOL_JSON_FIELDS(level, target, rewards)
};

struct TaskAchievementTiers {
    // Tiers are named members, not a list, so a fourth would need its own member and an entry in
    // POOL_JSON_FIELDS. An unset tier differs from one whose target is 0.
    std::optional<TaskAchievementTier> tier1;
    std::optional<TaskAchievementTier> tier2;
    std::optional<TaskAchievementTier> tier3;
    POOL_JSON_FIELDS(tier1, tier2, tier3)
};

struct TaskAchievementItem {
    std::string id;
    std::string category;
    std::string title;
    std::string description;
    std::optional<TaskAchievementTiers> tiers;
    POOL_JSON_FIELDS(id, category, title, description, tiers)
};

} // namespace Tavrin::Network::Api
