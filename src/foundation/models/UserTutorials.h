/*
 * Holds one user's tutorial scores for five steps and three progress flags as plain data,
 * converted to and from JSON through the field list, so a member left out of that list would be
 * neither read nor written.
 */
#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>

namespace Tavrin::Network::Api {

// Tutorial progress as the server keeps it.
struct UserTutorials {
    std::string id;
    std::string userId;
    std::int32_t step_01_score = 0;
    std::int32_t step_02_score = 0;
    std::int32_t step_03_score = 0;
    std::int32_t step_04_score = 0;
    std::int32_t step_05_score = 0;
    bool isStarted = false;
    bool isCompleted = false;
    bool isSkipped = false;
    POOL_JSON_FIELDS(id, userId, step_01_score, step_02_score, step_03_score, step_04_score, step_05_score, isStarted,
                     isCompleted, isSkipped)
};

} // namespace Tavrin::Network::Api
