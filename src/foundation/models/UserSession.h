/*
 * Mirrors the session record as plain text members, including refreshExpiresAt, which is held as
 * received and would need parsing before any comparison with a time.
 */
#pragma once
#include "json/Json.h"

#include <string>

namespace Tavrin::Network::Api {

// The server-side sign-in record; stored, not read.
struct UserSession {
    std::string id;
    std::string userType;
    std::string refId;
    std::string refreshExpiresAt;
    std::string firebaseToken;
    std::string appVersion;
    std::string os;
    std::string platform;
    std::string ip;
    POOL_JSON_FIELDS(id, userType, refId, refreshExpiresAt, firebaseToken, appVersion, os, platform, ip)
};

} // namespace Tavrin::Network::Api
