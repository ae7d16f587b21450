/*
 * Declares the authenticator that holds the signed-in user and reports changes to one registered
 * handler; its public result methods are what the event subscriptions call.
 */
#pragma once

#include "foundation/models/ResponseStatus.h"
#include "foundation/models/UserDataModel.h"
#include "net/auth/IAuthenticatorProxy.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tavrin::Network::Auth {

// The REST implementation of the proxy: follows the hub's sign-in results and the core's expired sign-in.
class TavrinAuthenticator final : public IAuthenticatorProxy {
public:
    static std::shared_ptr<TavrinAuthenticator> Build();
    ~TavrinAuthenticator() override { Dispose(); }

    UserPtr CurrentUser() const override { return _user; }
    StateChangedHandler StateChanged() const override { return stateChanged_; }
    // There is one slot, not a list: a new handler replaces the earlier one, and an empty one
    // silences the events.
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

    // Null while nobody is signed in. A new sign-in puts in a new object rather than changing the
    // old one.
    UserPtr _user;
    StateChangedHandler stateChanged_;
    // One remover per subscription, run and then emptied by Dispose.
    std::vector<std::function<void()>> unsubscribe_;
};

} // namespace Tavrin::Network::Auth
