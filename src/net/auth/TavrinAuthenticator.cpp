/*
 * Turns the outcome of sign-in, profile and sign-out requests into a current user and one
 * state-changed callback. Requests go out through APIHandler, and their results come back later as
 * APIListener events, which the handlers here translate. An expired token arrives as an event from
 * WebCore instead, whichever request met it. The handlers settle the user before they raise the
 * change, so the callback already sees the new state.
 */
#include "net/auth/TavrinAuthenticator.h"

#include "engine/core/Log.h"
#include "net/api/APIHandler.h"
#include "net/api/APIListener.h"
#include "net/auth/SessionCookies.h"
#include "net/auth/UsernameGenerator.h"
#include "net/http/WebCore.h"

namespace Tavrin::Network::Auth {

using Api::APIListener;
using engine::Log;

// Subscribing is a step of its own after construction, so an object made without Build hears no
// events.
std::shared_ptr<TavrinAuthenticator> TavrinAuthenticator::Build() {
    auto proxy = std::make_shared<TavrinAuthenticator>();
    proxy->Subscribe();
    return proxy;
}

// The handlers hold a bare this, so they must be removed before the object dies; the destructor
// does that through Dispose.
void TavrinAuthenticator::Subscribe() {
    auto add = [this](auto& event, auto handler) {
        auto id = event.Subscribe(std::move(handler));
        // Weak removers: at process exit the hubs may be destroyed before this proxy.
        unsubscribe_.push_back(event.Remover(id));
    };
    add(APIListener::OnSignupAsGuest, [this](const Api::UserDataModel* m) { SigninSuccessful(m); });
    add(APIListener::OnVerifySigninByMobile, [this](const Api::UserDataModel* m) { SigninSuccessful(m); });
    add(APIListener::OnSignout, [this] { SignoutSuccessful(); });
    add(APIListener::OnUserProfileRecived, [this](const Api::UserDataModel* m) { SigninSuccessful(m); });
    add(APIListener::OnUserProfileFailed,
        [this](Kavo::Api::ResponseStatus s, const std::string& m) { OnUserNotAuthenticated(s, m); });
    add(Kavo::Core::WebCore::OnTokenExpired, [this] { OnUserNotAuthenticated(); });
}

// Emptying the list makes a second call do nothing, as when the destructor follows an explicit
// Dispose.
void TavrinAuthenticator::Dispose() {
    for (auto& f : unsubscribe_) {
        f();
    }
    unsubscribe_.clear();
}

void TavrinAuthenticator::Raise(const std::string& sender, const AuthEventArgs& args) {
    if (stateChanged_) {
        // Calls a copy, so a handler that replaces stateChanged_ does not destroy the function
        // while it runs.
        auto handler = stateChanged_;
        handler(sender, args);
    }
}

void TavrinAuthenticator::CheckAuthenticationStatus() { Api::APIHandler::GetUserProfile(); }

void TavrinAuthenticator::SignInAnonymously() { Api::APIHandler::SignupAsGuest(Utils::UsernameGenerator::GenerateRandomUsername()); }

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
    // The cookies go before the event, so a listener that reacts at once no longer finds the old
    // session in the jar.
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
        // The event still says NoSignedInUser and carries no user, so a listener must test
        // transient to tell a 500 from a 401.
        args.transient = true;
    }
    Raise("getprofile", args);
}

void TavrinAuthenticator::OnUserNotAuthenticated() {
    _user.reset();
    Raise("tokenexpire", AuthEventArgs(AuthError::UserTokenExpired, nullptr, "User Token has been expired"));
}

} // namespace Tavrin::Network::Auth
