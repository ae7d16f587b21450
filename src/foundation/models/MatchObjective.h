#pragma once
#include "json/Json.h"

#include <string>

namespace Tavrin::Network::Api {

// An objective shown and scored in a match.
struct MatchObjective {
    std::string id;
    std::string category;
    std::string categoryKey;
    std::string objective;
    std::string difficulty;
    std::string difficultyKey;
    std::string requirement;
    POOL_JSON_FIELDS(id, category, categoryKey, objective, difficulty, difficultyKey, requirement)
};

} // namespace Tavrin::Network::Api
