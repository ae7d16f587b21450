#pragma once

#include "engine/core/Event.h"
#include "engine/task/Task.h"
#include "foundation/state/SignedInAccount.h"
#include "foundation/models/User.h"
#include "net/auth/AuthError.h"
#include "net/auth/IAuthenticatorProxy.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::Network::Auth {

// Who is signed in, the sign-in state and events, and the start-up sign-in check. Main thread.
class Authenticator {
public:
    enum class State : std::int32_t { NotAuthorized = 0, Authorizing = 1, Authorized = 2 };
    using InitializeCallback = std::function<void(AuthError, UserPtr)>;

    static UserPtr User() { return user_; }
    // Stores the account (none allowed), then saves the cookie jar.
    static void SetUser(UserPtr user);
    static State state() { return state_; }
    static std::shared_ptr<IAuthenticatorProxy> Auth();

    // The start-up sign-in check; the callback runs exactly once.
    static void Authenticate(InitializeCallback callback);
    static engine::Task<std::pair<AuthError, UserPtr>> AuthenticateAsync();
    static void SignOut();
    static void UpdateUserVipStatus(bool isVip);

    static inline engine::Event<UserPtr> OnUserSignedIn;
    static inline engine::Event<> OnUserSignedOut;
    static inline engine::Event<> OnTokenExpired;
    static inline engine::Event<bool>& OnVIPStatusChanged = foundation::SignedInAccount::OnVIPStatusChanged;

    // Back to the state of a fresh process, with a new proxy (tests).
    static void Reset();

private:
    static void EnsureInitialized();
    static void OnNetworkInitialize(int status);
    static void CallInitializedCallbacks(AuthError error);
    static void AuthStateChanged(const std::string& sender, const AuthEventArgs& args);
    static void RaiseSafely(engine::Event<>& e);
    static void EndSession();

    static inline std::recursive_mutex lock_;
    static inline std::vector<InitializeCallback> _initializeCallbacks;
    static inline UserPtr& user_ = foundation::SignedInAccount::user;
    static inline State state_ = State::NotAuthorized;
    static inline std::shared_ptr<IAuthenticatorProxy> auth_;
};

} // namespace Tavrin::Network::Auth
