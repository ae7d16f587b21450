/*
 * Carries a user's visit and win streaks as plain data between JSON and the app; the field list at
 * the end decides which members are read and written.
 */
#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>

namespace Tavrin::Network::Api {

struct UserStreaks {
    std::string id;
    std::string userId;
    std::int32_t visitStreakCount = 0;
    std::int32_t bestVisitStreakCount = 0;
    std::string lastVisitDate;
    std::int32_t winStreakCount = 0;
    std::int32_t bestWinStreakCount = 0;
    POOL_JSON_FIELDS(id, userId, visitStreakCount, bestVisitStreakCount, lastVisitDate, winStreakCount,
                     bestWinStreakCount)
};

} // namespace Tavrin::Network::Api
