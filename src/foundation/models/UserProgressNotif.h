#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Tavrin::Network::Api {

// A level-up or achievement notice not yet shown.
struct UserProgressNotif {
    struct Types {
        static constexpr std::string_view LEVEL = "LEVEL";
        static constexpr std::string_view ACHIEVEMENT = "ACHIEVEMENT";
    };

    std::string id;
    std::string userId;
    std::string type; // one of Types
    std::string item; // the level or achievement the notice is about
    std::int32_t from = 0;
    std::int32_t to = 0;
    POOL_JSON_FIELDS(id, userId, type, item, from, to)
};

} // namespace Tavrin::Network::Api
