#pragma once
#include "json/Json.h"

#include <string>

namespace Tavrin::Network::Api {

// Identity of the account; an account without a mobile number is a guest.
struct UserProfile {
    std::string id;
    std::string name;
    std::string username;
    std::string mobile;
    bool isActive = false;
    bool isBot = false;
    bool isVip = false;
    std::string vipExpiryDate;
    POOL_JSON_FIELDS(id, name, username, mobile, isActive, isBot, isVip, vipExpiryDate)
};

} // namespace Tavrin::Network::Api
