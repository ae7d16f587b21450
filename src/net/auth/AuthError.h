#pragma once

#include <cstdint>

namespace Tavrin::Network::Auth {

// The sign-in failure kinds.
enum class AuthError : std::int32_t {
    None = 0,
    TooManyRequests = 13,
    UserTokenExpired = 18,
    NetworkRequestFailed = 19,
    NoSignedInUser = 24,
};
const char* ToString(AuthError error);

} // namespace Tavrin::Network::Auth
