#pragma once
#include "foundation/models/UserStats.h"
#include "foundation/models/UserStreaks.h"
#include "json/Json.h"

#include <optional>
#include <string>

namespace Tavrin::Network::Api {

// Another player's profile as the public profile page shows it.
struct PublicUserProfile {
    std::string id;
    std::string name;
    std::string username;
    std::string avatar; // item keys
    std::string cue;
    std::string frame;
    std::string level;
    std::string itemsCount; // a whole number as text
    bool isVip = false;
    std::optional<UserStats> stats;
    std::optional<UserStreaks> streaks;
    POOL_JSON_FIELDS(id, name, username, avatar, cue, frame, level, itemsCount, isVip, stats, streaks)
};

struct PublicUserDataModel {
    std::optional<PublicUserProfile> publicProfile;
    POOL_JSON_FIELDS(publicProfile)
};

} // namespace Tavrin::Network::Api
