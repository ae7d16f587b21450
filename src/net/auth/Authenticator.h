#pragma once

#include "engine/core/Event.h"
#include "engine/task/Task.h"
#include "net/auth/User.h"
#include "net/http/ResponseStatus.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Tavrin::Network::Auth {

enum class AuthError : std::int32_t {
    None = 0,
    TooManyRequests = 13,
    UserTokenExpired = 18,
    NetworkRequestFailed = 19,
    NoSignedInUser = 24,
};
const char* ToString(AuthError error);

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

// The REST implementation of the proxy: follows the hub's sign-in results and the core's expired sign-in.
class TavrinAuthenticator final : public IAuthenticatorProxy {
public:
    static std::shared_ptr<TavrinAuthenticator> Build();
    ~TavrinAuthenticator() override { Dispose(); }

    UserPtr CurrentUser() const override { return _user; }
    StateChangedHandler StateChanged() const override { return stateChanged_; }
    void StateChanged(StateChangedHandler handler) override { stateChanged_ = std::move(handler); }
    void CheckAuthenticationStatus() override;
    void SignInAnonymously() override;
    void SignOut() override;
    void Dispose() override;

    void SigninSuccessful(const Api::UserDataModel* model);
    void SignoutSuccessful();
    void OnUserNotAuthenticated(Kavo::Api::ResponseStatus status, const std::string& message);
    void OnUserNotAuthenticated();

private:
    void Raise(const std::string& sender, const AuthEventArgs& args);
    void Subscribe();

    UserPtr _user;
    StateChangedHandler stateChanged_;
    std::vector<std::function<void()>> unsubscribe_;
};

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
    static inline engine::Event<bool> OnVIPStatusChanged;

    // Back to the state of a fresh process, with a new proxy (tests).
    static void Reset();

private:
    static void EnsureInitialized();
    static void OnNetworkInitialize(int status);
    static void CallInitializedCallbacks(AuthError error);
    static void AuthStateChanged(const std::string& sender, const AuthEventArgs& args);
    static void RaiseSafely(engine::Event<>& e);

    static inline std::recursive_mutex lock_;
    static inline std::vector<InitializeCallback> _initializeCallbacks;
    static inline UserPtr user_;
    static inline State state_ = State::NotAuthorized;
    static inline std::shared_ptr<IAuthenticatorProxy> auth_;
};

// Guest names: an adjective, a noun and a number from 1 to 999 ("DarkNinja42").
class UsernameGenerator {
public:
    static std::string GenerateRandomUsername();
    static constexpr const char* Adjectives[] = {"Crazy", "Epic", "Stealthy", "Mighty",
                                                 "Sneaky", "Golden", "Dark", "Fierce"};
    static constexpr const char* Nouns[] = {"Dragon", "Phoenix", "Warrior", "Ninja",
                                            "Wizard", "Samurai", "Bandit", "Knight"};
};

} // namespace Tavrin::Network::Auth
