#pragma once
#include "json/Json.h"

#include <string>

namespace Tavrin::Network::Api {

// The account's settings on the server; the client's own settings live in its preferences.
struct UserSettings {
    std::string id;
    std::string userId;
    bool pushNotifications = false;
    bool music = false;
    bool sound = false;
    bool haptic = false;
    POOL_JSON_FIELDS(id, userId, pushNotifications, music, sound, haptic)
};

} // namespace Tavrin::Network::Api
