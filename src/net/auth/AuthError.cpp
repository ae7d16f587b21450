/*
 * Turns a sign-in failure kind into its enumerator's name, which Authenticator puts in its log
 * lines.
 */
#include "net/auth/AuthError.h"

namespace Tavrin::Network::Auth {

const char* ToString(AuthError error) {
    switch (error) {
    case AuthError::None: return "None";
    case AuthError::TooManyRequests: return "TooManyRequests";
    case AuthError::UserTokenExpired: return "UserTokenExpired";
    case AuthError::NetworkRequestFailed: return "NetworkRequestFailed";
    case AuthError::NoSignedInUser: return "NoSignedInUser";
    }
    // Reached by a number that has no enumerator, such as 5 cast to AuthError.
    return "Unknown";
}

} // namespace Tavrin::Network::Auth
