#include "net/auth/Authenticator.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/task/CompletionSource.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/http/WebCore.h"

namespace Tavrin::Network::Auth {

using Api::APIListener;
using engine::Log;

const char* ToString(AuthError error) {
    switch (error) {
    case AuthError::None: return "None";
    case AuthError::TooManyRequests: return "TooManyRequests";
    case AuthError::UserTokenExpired: return "UserTokenExpired";
    case AuthError::NetworkRequestFailed: return "NetworkRequestFailed";
    case AuthError::NoSignedInUser: return "NoSignedInUser";
    }
    return "Unknown";
}

// --- the proxy --------------------------------------------------------------------------------------------------

std::shared_ptr<TavrinAuthenticator> TavrinAuthenticator::Build() {
    auto proxy = std::make_shared<TavrinAuthenticator>();
    proxy->Subscribe();
    return proxy;
}

void TavrinAuthenticator::Subscribe() {
    auto add = [this](auto& event, auto handler) {
        auto id = event.Subscribe(std::move(handler));
        unsubscribe_.push_back([&event, id] { event.Unsubscribe(id); });
    };
    add(APIListener::OnSignupAsGuest, [this](const Api::UserDataModel* m) { SigninSuccessful(m); });
    add(APIListener::OnVerifySigninByMobile, [this](const Api::UserDataModel* m) { SigninSuccessful(m); });
    add(APIListener::OnSignout, [this] { SignoutSuccessful(); });
    add(APIListener::OnUserProfileRecived, [this](const Api::UserDataModel* m) { SigninSuccessful(m); });
    add(APIListener::OnUserProfileFailed,
        [this](Kavo::Api::ResponseStatus s, const std::string& m) { OnUserNotAuthenticated(s, m); });
    add(Kavo::Core::WebCore::OnTokenExpired, [this] { OnUserNotAuthenticated(); });
}

void TavrinAuthenticator::Dispose() {
    for (auto& f : unsubscribe_) {
        f();
    }
    unsubscribe_.clear();
}

void TavrinAuthenticator::Raise(const std::string& sender, const AuthEventArgs& args) {
    if (stateChanged_) {
        auto handler = stateChanged_;
        handler(sender, args);
    }
}

void TavrinAuthenticator::CheckAuthenticationStatus() { Api::APIHandler::GetUserProfile(); }

void TavrinAuthenticator::SignInAnonymously() { Api::APIHandler::SignupAsGuest(UsernameGenerator::GenerateRandomUsername()); }

void TavrinAuthenticator::SignOut() { Api::APIHandler::Signout(); }

void TavrinAuthenticator::SigninSuccessful(const Api::UserDataModel* model) {
    Log::Info(std::string("Received model null: ") + (model ? "False" : "True"));
    Log::Info("Received model type: Tavrin.Network.Api.UserDataModel");
    _user = std::make_shared<Models::User>(model);
    Raise("TavrinAuthenticator", AuthEventArgs(AuthError::None, _user,
                                               "User " + _user->DisplayName.value_or("") + " with id : " +
                                                   _user->UserId.value_or("") + " signed in"));
}

void TavrinAuthenticator::SignoutSuccessful() {
    SessionCookies::ClearAll();
    _user.reset();
    Raise("signout", AuthEventArgs(AuthError::None, nullptr, "User signed out successfully"));
}

void TavrinAuthenticator::OnUserNotAuthenticated(Kavo::Api::ResponseStatus status, const std::string&) {
    int code = static_cast<int>(status);
    AuthEventArgs args(AuthError::NoSignedInUser, nullptr, "Failed to get user profile");
    // Only a refused sign-in ends the account; a network blip or a server error keeps it.
    if (code == 401 || code == 403) {
        _user.reset();
    } else {
        args.transient = true;
    }
    Raise("getprofile", args);
}

void TavrinAuthenticator::OnUserNotAuthenticated() {
    _user.reset();
    Raise("tokenexpire", AuthEventArgs(AuthError::UserTokenExpired, nullptr, "User Token has been expired"));
}

// --- the facade -------------------------------------------------------------------------------------------------

void Authenticator::EnsureInitialized() {
    if (auth_) {
        return;
    }
    auth_ = TavrinAuthenticator::Build();
    StateChangedHandler previous = auth_->StateChanged();
    auth_->StateChanged([previous](const std::string& sender, const AuthEventArgs& args) {
        if (previous) {
            previous(sender, args);
        }
        AuthStateChanged(sender, args);
    });
}

std::shared_ptr<IAuthenticatorProxy> Authenticator::Auth() {
    EnsureInitialized();
    return auth_;
}

void Authenticator::SetUser(UserPtr user) {
    EnsureInitialized();
    user_ = std::move(user);
    SessionCookies::Save();
}

void Authenticator::Authenticate(InitializeCallback callback) {
    EnsureInitialized();
    if (auth_ && user_ && user_ == auth_->CurrentUser()) {
        if (callback) {
            callback(AuthError::None, user_);
        }
        return;
    }
    _initializeCallbacks.push_back(std::move(callback));
    if (state_ != State::Authorizing) {
        state_ = State::Authorizing;
        try {
            NetworkInitializer::Initialize([](NetworkInitializeStatus s) { OnNetworkInitialize(static_cast<int>(s)); });
        } catch (...) {
            // No initializer in the scene: this caller gets the error, and a later call may start a new check.
            _initializeCallbacks.pop_back();
            state_ = State::NotAuthorized;
            throw;
        }
    }
}

engine::Task<std::pair<AuthError, UserPtr>> Authenticator::AuthenticateAsync() {
    engine::CompletionSource<std::pair<AuthError, UserPtr>> tcs;
    Authenticate([tcs](AuthError e, UserPtr u) mutable { tcs.TrySetResult(std::make_pair(e, std::move(u))); });
    return tcs.GetTask();
}

void Authenticator::OnNetworkInitialize(int status) {
    if (static_cast<NetworkInitializeStatus>(status) == NetworkInitializeStatus::Initialized) {
        Log::Info("Setting up Auth");
        auth_->CheckAuthenticationStatus();
        return;
    }
    state_ = State::NotAuthorized;
    CallInitializedCallbacks(AuthError::NetworkRequestFailed);
}

void Authenticator::CallInitializedCallbacks(AuthError error) {
    std::lock_guard guard(lock_);
    auto callbacks = std::move(_initializeCallbacks);
    _initializeCallbacks.clear();
    for (auto& cb : callbacks) {
        try {
            if (cb) {
                cb(error, user_);
            }
        } catch (...) {
        }
    }
}

void Authenticator::RaiseSafely(engine::Event<>& e) {
    try {
        e.SafeRaise();
    } catch (...) {
        Log::Exception(std::current_exception(), "[Authenticator] event handler failed");
    }
}

void Authenticator::AuthStateChanged(const std::string&, const AuthEventArgs& args) {
    if (args.status != AuthError::None) {
        if (args.transient) {
            // The account stays signed in; only a waiting start-up check learns that this attempt failed.
            Log::Info(std::string("User is not Authenticated or Auth Error: ") + ToString(args.status));
            state_ = user_ ? State::Authorized : State::NotAuthorized;
            CallInitializedCallbacks(args.status);
            return;
        }
        Log::Info(std::string("User is not Authenticated or Auth Error: ") + ToString(args.status));
        state_ = State::NotAuthorized;
        SetUser(nullptr);
        CallInitializedCallbacks(args.status);
        if (args.status == AuthError::UserTokenExpired) {
            RaiseSafely(OnTokenExpired);
        }
        return;
    }
    if (args.user) {
        bool same = state_ == State::Authorized && user_ && user_->UserId == args.user->UserId;
        SetUser(args.user);
        CallInitializedCallbacks(AuthError::None);
        state_ = State::Authorized;
        if (!same) {
            Log::Info("Just signed in " + user_->UserId.value_or(""));
            try {
                OnUserSignedIn.SafeRaise(user_);
            } catch (...) {
                Log::Exception(std::current_exception(), "[Authenticator] OnUserSignedIn handler failed");
            }
        }
        return;
    }
    if (user_) {
        Log::Info("User just signed out " + user_->UserId.value_or(""));
        state_ = State::NotAuthorized;
        SetUser(nullptr);
        CallInitializedCallbacks(AuthError::NoSignedInUser);
        RaiseSafely(OnUserSignedOut);
        return;
    }
    SetUser(nullptr);
    CallInitializedCallbacks(AuthError::None);
    state_ = State::Authorized;
}

void Authenticator::SignOut() { Auth()->SignOut(); }

void Authenticator::UpdateUserVipStatus(bool isVip) {
    if (!user_) {
        return;
    }
    bool changed = user_->IsVIP != isVip;
    user_->UpdateVipStatus(isVip);
    if (changed) {
        OnVIPStatusChanged.Raise(isVip);
    }
}

void Authenticator::Reset() {
    if (auth_) {
        auth_->Dispose();
    }
    auth_.reset();
    user_.reset();
    state_ = State::NotAuthorized;
    _initializeCallbacks.clear();
    OnUserSignedIn.Clear();
    OnUserSignedOut.Clear();
    OnTokenExpired.Clear();
    OnVIPStatusChanged.Clear();
}

std::string UsernameGenerator::GenerateRandomUsername() {
    const char* adjective = Adjectives[engine::Random::Range(0, 8)];
    const char* noun = Nouns[engine::Random::Range(0, 8)];
    int number = engine::Random::Range(1, 1000);
    return std::string(adjective) + noun + std::to_string(number);
}

} // namespace Tavrin::Network::Auth
