#pragma once

#include "foundation/models/User.h"
#include "net/auth/AuthError.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Tavrin::Network::Auth {

using UserPtr = std::shared_ptr<Models::User>;

struct AuthEventArgs {
    AuthEventArgs(AuthError s, UserPtr u, std::string m) : status(s), user(std::move(u)), message(std::move(m)) {}
    AuthError status;
    UserPtr user;
    std::string message;
    // A failed profile fetch that was not a refused sign-in (no network, server error): the account stays.
    bool transient = false;
};

using StateChangedHandler = std::function<void(const std::string& sender, const AuthEventArgs& args)>;

// The sign-in facade's seam to whoever signs the player in.
class IAuthenticatorProxy {
public:
    virtual ~IAuthenticatorProxy() = default;
    virtual UserPtr CurrentUser() const = 0;
    virtual StateChangedHandler StateChanged() const = 0;
    virtual void StateChanged(StateChangedHandler handler) = 0;
    virtual void CheckAuthenticationStatus() = 0;
    virtual void SignInAnonymously() = 0;
    virtual void SignOut() = 0;
    virtual void Dispose() = 0;
};

} // namespace Tavrin::Network::Auth
