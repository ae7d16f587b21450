#pragma once
#include "foundation/models/TaskReward.h"
#include "json/Json.h"

#include <optional>
#include <string>

namespace Tavrin::Network::Api {

// The mission's conditions are kept as the server writes them; the missions logic reads them.
struct TaskMatchItems {
    pool::json::Json match;
    POOL_JSON_FIELDS(match)
};

struct TaskTotalItems {
    pool::json::Json total;
    POOL_JSON_FIELDS(total)
};

struct TaskDailyItems {
    std::optional<TaskMatchItems> match;
    std::optional<TaskTotalItems> total;
    POOL_JSON_FIELDS(match, total)
};

struct TaskDailyItem {
    std::string id;
    std::string category;
    std::string categoryKey;
    std::string mission;
    std::string difficultyKey;
    std::optional<TaskDailyItems> items;
    std::optional<TaskReward> rewards;
    POOL_JSON_FIELDS(id, category, categoryKey, mission, difficultyKey, items, rewards)
};

// A weekly mission has the daily one's members.
struct TaskWeeklyItem : TaskDailyItem {};

} // namespace Tavrin::Network::Api
