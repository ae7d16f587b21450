/*
 * Keeps the process-wide account and sign-in state and announces their changes. Authenticate
 * queues a callback and starts NetworkInitializer; once that reports Initialized, the proxy checks
 * the account, and its report arrives in AuthStateChanged, which updates the account and state,
 * releases the queued callbacks and raises the events. The members are static, and user_ is a
 * reference into foundation::SignedInAccount, so a write here changes that shared account too.
 * EnsureInitialized has to run before the proxy is used.
 */
#include "net/auth/Authenticator.h"

#include "base/StaticResets.h"
#include "engine/core/Log.h"
#include "engine/task/CompletionSource.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/auth/TavrinAuthenticator.h"
#include "net/http/WebCore.h"

namespace Tavrin::Network::Auth {

using engine::Log;

void Authenticator::EnsureInitialized() {
    if (auth_) {
        return;
    }
    auth_ = TavrinAuthenticator::Build();
    StateChangedHandler previous = auth_->StateChanged();
    // The handler read just before is wrapped and called first, so installing this one does not
    // cut it off.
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
    // This compares the pointers, not the ids: the shortcut applies only while the proxy holds the
    // very same User object. Otherwise a check is started or joined, even with someone signed in.
    if (auth_ && user_ && user_ == auth_->CurrentUser()) {
        if (callback) {
            callback(AuthError::None, user_);
        }
        return;
    }
    _initializeCallbacks.push_back(std::move(callback));
    if (state_ != State::Authorizing) {
        // Set before Initialize, which can report a failure from inside the call and put the state
        // back to NotAuthorized; setting it afterwards would overwrite that. Callers that arrive
        // while it is Authorizing only join the queue.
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

// A plain function, not a coroutine, so an exception from Authenticate reaches the caller directly
// and no task is returned.
engine::Task<std::pair<AuthError, UserPtr>> Authenticator::AuthenticateAsync() {
    engine::CompletionSource<std::pair<AuthError, UserPtr>> tcs;
    Authenticate([tcs](AuthError e, UserPtr u) mutable { tcs.TrySetResult(std::make_pair(e, std::move(u))); });
    return tcs.GetTask();
}

void Authenticator::OnNetworkInitialize(int status) {
    if (static_cast<NetworkInitializeStatus>(status) == NetworkInitializeStatus::Initialized) {
        Log::Info("Setting up Auth");
        // The state stays Authorizing here; AuthStateChanged settles it and releases the waiting
        // callbacks when the proxy reports.
        auth_->CheckAuthenticationStatus();
        return;
    }
    state_ = State::NotAuthorized;
    CallInitializedCallbacks(AuthError::NetworkRequestFailed);
}

// Hands the waiting callbacks the error and whatever user_ holds at that moment, so the account
// must be set or cleared first. An exception from one callback is swallowed and the rest still
// run.
void Authenticator::CallInitializedCallbacks(AuthError error) {
    std::lock_guard guard(lock_);
    // Moved to a local list first: a callback that calls Authenticate then adds to the emptied
    // member and cannot disturb this loop.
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

// An exception that leaves SafeRaise is logged here instead of unwinding through AuthStateChanged
// into the proxy.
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
        // The session ends before the account is cleared and the callbacks run, so a request
        // started by a callback belongs to the new session.
        EndSession();
        SetUser(nullptr);
        CallInitializedCallbacks(args.status);
        // Expiry alone gets an event on this path. TooManyRequests, for example, clears the
        // account and is told only to the waiting callbacks; OnUserSignedOut is not raised for
        // either.
        if (args.status == AuthError::UserTokenExpired) {
            RaiseSafely(OnTokenExpired);
        }
        return;
    }
    if (args.user) {
        // Worked out before SetUser replaces user_. If account 7 is reported again while
        // Authorized, OnUserSignedIn stays quiet; a change from 7 to 9 ends the session and raises
        // it. A check that was still Authorizing raises it even for the same id.
        bool same = state_ == State::Authorized && user_ && user_->UserId == args.user->UserId;
        if (user_ && user_->UserId != args.user->UserId) {
            EndSession(); // another account without a sign-out in between
        }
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
        EndSession();
        SetUser(nullptr);
        CallInitializedCallbacks(AuthError::NoSignedInUser);
        RaiseSafely(OnUserSignedOut);
        return;
    }
    SetUser(nullptr);
    CallInitializedCallbacks(AuthError::None);
    // A check that finds nobody also ends as Authorized, with user_ null, so this state alone does
    // not prove that an account is present.
    state_ = State::Authorized;
}

// Requests still in flight belong to the account that went: their replies must not reach the next one.
void Authenticator::EndSession() { Kavo::Core::WebCore::BeginNewSession(); }

void Authenticator::SignOut() { Auth()->SignOut(); }

void Authenticator::UpdateUserVipStatus(bool isVip) {
    if (!user_) {
        return;
    }
    // Read before UpdateVipStatus overwrites it, so that the event is raised only on a real
    // change.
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
    // This event is a reference to the one in SignedInAccount, so handlers subscribed through that
    // class are dropped as well.
    OnVIPStatusChanged.Clear();
}

} // namespace Tavrin::Network::Auth

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("Authenticator", &Tavrin::Network::Auth::Authenticator::Reset);
} // namespace
