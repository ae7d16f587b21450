#pragma once

#include "net/models/User.h"

#include <optional>

namespace Tavrin::Network::Auth {

// The signed-in account's slot. Sign-in and the session cookie's storage build on it.
class Authenticator {
public:
    // The signed-in account, or null.
    static const Models::User* User() { return user_ ? &*user_ : nullptr; }
    static void SetUser(std::optional<Models::User> user) { user_ = std::move(user); }

private:
    static inline std::optional<Models::User> user_;
};

} // namespace Tavrin::Network::Auth
