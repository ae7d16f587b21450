#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Tavrin::Network::Api {

// One step of a task; its `id` is the item id of a claim. Progress shows as progress - start of target - start.
struct UserTaskItem {
    std::string id;
    std::int32_t level = 0;
    std::int32_t start = 0;
    std::int32_t target = 0;
    std::int32_t progress = 0;
    bool isPassed = false;
    bool isClaimed = false;
    POOL_JSON_FIELDS(id, level, start, target, progress, isPassed, isClaimed)
};

// A daily, weekly or achievement task group.
struct UserTask {
    struct Types {
        static constexpr std::string_view DAILY = "DAILY";
        static constexpr std::string_view WEEKLY = "WEEKLY";
        static constexpr std::string_view ACHIEVEMENTS = "ACHIEVEMENT";
    };

    std::string id;
    std::string userId;
    std::string type; // one of Types
    std::string endsAt; // when the daily or weekly period ends
    pool::json::RowList<UserTaskItem> items; // found by id; a null item is skipped
    POOL_JSON_FIELDS(id, userId, type, endsAt, items)
};

} // namespace Tavrin::Network::Api
