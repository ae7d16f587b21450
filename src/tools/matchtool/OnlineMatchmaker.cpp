/*
 * Takes one player from nothing to a started match as a state machine stepped by Update: library
 * start-up and sign-in, the socket's start-up step, then matchmaking. Replies and socket events
 * don't change the phase themselves; they fill the Shared record, and Update reads it on a later
 * frame and moves on or fails. Begin has to come first, and Queue does nothing until the socket
 * step has succeeded. Callbacks hold Shared weakly, so a reply that arrives after this component
 * is destroyed has no effect.
 */
#include "tools/matchtool/OnlineMatchmaker.h"

#include "app/routing/AppRouter.h"
#include "app/routing/StartMatchIntent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "foundation/currency/Economy.h"
#include "foundation/events/Simulation.h"
#include "foundation/models/TableItem.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "net/api/APIHandler.h"
#include "net/auth/Authenticator.h"
#include "net/auth/EconomyStorage.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/http/WebCore.h"
#include "net/socket/MorvixSocket.h"
#include "net/socket/NavigateToGame.h"
#include "net/socket/NetworkManager.h"

namespace tools {

namespace {

namespace Auth = Tavrin::Network::Auth;
using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;

// Stricter than a null check: a user without an id, or with an empty one, counts as not signed in,
// because Queue later compares that id with the players of a pending match.
bool SignedIn() {
    const auto user = Auth::Authenticator::User();
    return user && user->UserId && !user->UserId->empty();
}

// Adding 0.5 before the cast rounds to the nearest whole second for values that aren't negative:
// 2.6 becomes 3.1 and prints "3 s", 30 becomes 30.5 and prints "30 s".
std::string Seconds(float s) { return std::to_string(static_cast<int>(s + 0.5f)) + " s"; }

} // namespace

// Before Begin has created the network manager the address comes from the settings; afterwards it
// is the one the manager currently uses, so messages name the server really being contacted.
std::string OnlineMatchmaker::ServerUrl() const {
    return network_ != nullptr ? network_->CurrentServerUrl()
                               : Tavrin::Network::Config::NetworkConfigSO::FromSettings()->BASE_URL;
}

// The event is raised last, so a listener that reads CurrentPhase or Status from its handler
// already sees the new values.
void OnlineMatchmaker::Enter(Phase phase, std::string status) {
    phase_ = phase;
    status_ = std::move(status);
    engine::Log::Info("[Online] " + status_);
    OnPhase.Raise(phase);
}

// Ends the run from whichever phase it is in. The old phase must be saved in failedIn_ before
// phase_ is overwritten, since FailedInQueue uses it to tell a failed queue from a failed sign-in
// or socket. Handlers are detached first, so no socket event acts for an attempt that is over.
void OnlineMatchmaker::Fail(const std::string& error) {
    Unbind();
    failedIn_ = phase_;
    phase_ = Phase::Failed;
    status_ = error;
    engine::Log::Error("[Online] " + error);
    OnPhase.Raise(Phase::Failed);
}

// The begun_ flag is set before anything can fail, so a second call does nothing even after a
// failed first one. Cookie store, currencies and economy storage are installed before the library
// starts, so they are in place when the sign-in runs.
void OnlineMatchmaker::Begin() {
    if (begun_) {
        return;
    }
    begun_ = true;
    // A returning player: a new guest would otherwise be sent to the tutorial after the match.
    app::AppLaunchContext::SetFirstInteraction(false);
    app::AppState::SetSignedInCheck([] { return Auth::Authenticator::User() != nullptr; });
    // Static because the list is handed over by address: the pointer stays valid after Begin
    // returns.
    static std::vector<Qarn::Economy::CurrencyDefinition> currencies{{"COIN", "Coin", 1000000000, 0, false},
                                                                     {"CASH", "Cash", 1000000000, 0, false}};
    Qarn::Economy::Configuration::Load().UpdateCurrencies(&currencies);
    Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
    Kavo::Core::WebCore::SetCookieStore(Auth::SessionCookieStore());

    // The boot scene's network objects, kept across scene loads.
    engine::GameObject* network = engine::GameObject::Create("Network");
    network->AddComponent<Tavrin::Network::NetworkInitializer>();
    network_ = network->AddComponent<NetworkManager>();
    // network_ is a raw pointer that ServerUrl and StartSocket use later; if a scene load
    // destroyed this object, the pointer would dangle.
    engine::GameObject::DontDestroyOnLoad(network);

    const std::string url = ServerUrl();
    if (url.empty()) {
        Fail("No server address: give --server-url=URL (or POOL_SERVER_URL, or \"serverUrl\" in the settings)");
        return;
    }
    if (url.back() != '/') {
        // Every request path is appended to the base address as it is: without the "/" they would all be wrong.
        Fail("The server address must end in \"/\": " + url + " (give " + url + "/)");
        return;
    }
    Enter(Phase::SigningIn, "Signing in as guest " + options.name + " at " + url);
    // One limit covers both the library's start-up and the sign-in: if the library takes 10 of 30
    // seconds, 20 are left for the sign-in.
    deadline_ = engine::Time::GameTime() + options.signInSeconds;
    // The REST library first: a sign-in before it is up is refused.
    std::weak_ptr<Shared> shared = shared_;
    try {
        // The callback only records the status. Update starts the sign-in from it, so SignIn never
        // runs inside the library's own start-up, even if the callback fires before Initialize
        // returns.
        Tavrin::Network::NetworkInitializer::Initialize([shared](Tavrin::Network::NetworkInitializeStatus status) {
            if (auto s = shared.lock()) {
                s->initialized = status;
            }
        });
    } catch (const std::exception& e) {
        Fail(std::string("The network library did not start: ") + e.what());
    }
}

void OnlineMatchmaker::SignIn() {
    // Set before any request goes out, so Update, which runs every frame, calls SignIn only once.
    shared_->signInSent = true;
    std::weak_ptr<Shared> shared = shared_;
    if (options.signIn) {
        // The lambda captures nothing and takes its values as parameters, because a coroutine
        // copies parameters into its frame but not captures; captures would die with the temporary
        // lambda at the first suspension.
        [](std::function<engine::Task<std::string>()> signIn, std::weak_ptr<Shared> shared) -> engine::Task<void> {
            const std::string error = co_await signIn();
            if (auto s = shared.lock()) {
                s->signInDone = true;
                // An empty error counts as success only if a user really exists afterwards;
                // otherwise Update would go on to the socket without a player.
                s->signInError = error.empty() && !SignedIn() ? std::string("no user in the reply") : error;
            }
        }(options.signIn, shared).Forget();
        return;
    }
    // The stored session first (GET /app/auth), as the app's start-up does: a restarted client is the same player
    // and takes up its running match. A new guest only without one.
    Auth::Authenticator::Authenticate([shared, name = options.name](Auth::AuthError, Auth::UserPtr) {
        // Checked before SignUp, so that no new guest is created for a matchmaker that no longer
        // exists.
        if (shared.expired()) {
            return;
        }
        if (SignedIn()) {
            engine::Log::Info("[Online] Signed in with the stored session as " +
                              Auth::Authenticator::User()->UserId.value_or(""));
            shared.lock()->signInDone = true;
            return;
        }
        SignUp(shared, name);
    });
}

// Static, with the weak record and the name passed in, because it is called from a reply that may
// come after the object is gone.
void OnlineMatchmaker::SignUp(std::weak_ptr<Shared> shared, const std::string& name) {
    Tavrin::Network::Api::APIHandler::SignupAsGuest(name, [shared](const auto& reply) {
        if (auto s = shared.lock()) {
            s->signInDone = true;
            if (!SignedIn()) {
                // With code 500, an empty message gives "code 500" and the message "busy" gives
                // "busy (code 500)", so the error text is never empty, which would read as no
                // error.
                s->signInError = reply.Message().empty() ? "code " + std::to_string(reply.Code())
                                                         : reply.Message() + " (code " + std::to_string(reply.Code()) + ")";
            }
        }
    });
}

void OnlineMatchmaker::StartSocket() {
    Enter(Phase::StartingSocket, "Connecting to the match server");
    deadline_ = engine::Time::GameTime() + options.socketSeconds;
    // The outcome has three states: socketStarted stays empty while the step runs, then holds true
    // or false. Update can thus tell a refused start from one that is still pending and bound by
    // the deadline.
    auto step = [](NetworkManager* m, std::weak_ptr<Shared> shared) -> engine::Task<void> {
        const bool ok = co_await m->InitializeAsync();
        if (auto s = shared.lock()) {
            s->socketStarted = ok;
        }
    };
    step(network_, shared_).Forget();
}

void OnlineMatchmaker::Queue() {
    if (!socketReady_ || phase_ == Phase::Queueing) {
        return;
    }
    Unbind();
    // Leftovers of the previous attempt must go: an old queueError or timedOut would make Update
    // fail the new attempt on its first frame.
    shared_->queueError.clear();
    shared_->timedOut = false;
    shared_->waiting = false;
    // The lobby's listener in the scene now showing: it enters the match when the server starts one.
    if (NavigateToGame::Instance == nullptr) {
        engine::GameObject::Create("Lobby")->AddComponent<NavigateToGame>();
    }
    std::shared_ptr<MorvixSocket> socket = MorvixSocket::Shared();
    Tavrin::Network::Api::TableItem table;
    table.key = options.table;
    std::weak_ptr<Shared> shared = shared_;
    // The matchmaking request is sent from here and not directly, so the player is queued only
    // once the server reports the free state.
    const auto onFree = socket->state.OnFree.Subscribe([socket, table] {
        socket->matchmaking->SendMatchmakingRequest(table, [](const GameSockets::MakingRoot&) {});
    });
    const auto onWait = socket->matchmaking->OnWait.Subscribe([shared](const GameSockets::MakingRoot&) {
        if (auto s = shared.lock()) {
            s->waiting = true;
        }
    });
    // Ready is sent only for the own entry and only while it isn't ready yet, so a repeated
    // pending message that already shows the player as ready gets no second request.
    const auto onPending = socket->match->OnMatchPending.Subscribe([socket](const GameSockets::MatchRoot& m) {
        const auto user = Auth::Authenticator::User();
        for (const GameSockets::Player& p : m.players.value_or(std::vector<GameSockets::Player>{})) {
            if (user && user->UserId && p.id == *user->UserId && !p.isReady) {
                socket->SendReadyRequest("", "", "", {});
            }
        }
    });
    const auto onError = socket->matchmaking->OnError.Subscribe([shared](const std::string& e) {
        if (auto s = shared.lock()) {
            s->queueError = e;
        }
    });
    const auto onTimedOut = socket->matchmaking->OnTimedOut.Subscribe([shared] {
        if (auto s = shared.lock()) {
            s->timedOut = true;
        }
    });
    // Each entry undoes one subscription and keeps the socket alive until it has run. The OnFree
    // and OnMatchPending handlers also hold the socket that stores them, so detaching them is what
    // releases that reference.
    unbind_ = {[socket, onFree] { socket->state.OnFree.Unsubscribe(onFree); },
               [socket, onWait] { socket->matchmaking->OnWait.Unsubscribe(onWait); },
               [socket, onPending] { socket->match->OnMatchPending.Unsubscribe(onPending); },
               [socket, onError] { socket->matchmaking->OnError.Unsubscribe(onError); },
               [socket, onTimedOut] { socket->matchmaking->OnTimedOut.Unsubscribe(onTimedOut); }};
    const auto& router = Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::AppRouter>::instance();
    // Marks where this attempt starts. After an earlier match the last intent may still be a match
    // start; with a count of 3 here, only a fourth navigation can count as the new match.
    navigationsAtQueue_ = router ? router->NavigationCount() : 0;
    deadline_ = engine::Time::GameTime() + options.queueSeconds;
    Enter(Phase::Queueing, "Looking for an opponent on " + options.table);
    // Sent last, after every handler is attached, so the reply that raises OnFree cannot be
    // missed.
    socket->state.SendStateRequest();
}

// Handlers go before the cancel request, so a pairing that crosses it is not answered with ready.
// The socket stays started, and Queue can be called again from Idle.
void OnlineMatchmaker::Cancel() {
    if (phase_ != Phase::Queueing) {
        return;
    }
    Unbind();
    if (auto socket = MorvixSocket::Existing()) {
        socket->matchmaking->SendCancelRequest();
    }
    Enter(Phase::Idle, "Left the queue");
}

// Clearing the list makes a repeated call harmless, which Queue, Fail, Cancel and OnDestroy rely
// on.
void OnlineMatchmaker::Unbind() {
    for (auto& u : unbind_) {
        u();
    }
    unbind_.clear();
}

// In each phase a recorded result is looked at before the deadline, so an answer that arrives on
// the very frame the time runs out still counts.
void OnlineMatchmaker::Update() {
    const float now = engine::Time::GameTime();
    switch (phase_) {
    case Phase::SigningIn:
        if (!shared_->signInSent && shared_->initialized) {
            if (*shared_->initialized == Tavrin::Network::NetworkInitializeStatus::Initialized) {
                SignIn();
            } else {
                Fail("The network library did not start for " + ServerUrl());
            }
        } else if (shared_->signInDone) {
            if (!shared_->signInError.empty() || !SignedIn()) {
                Fail("The guest sign-in at " + ServerUrl() + " failed: " +
                     (shared_->signInError.empty() ? std::string("no user in the reply") : shared_->signInError));
            } else {
                StartSocket();
            }
        } else if (now >= deadline_) {
            Fail("The server at " + ServerUrl() + " did not answer the guest sign-in within " +
                 Seconds(options.signInSeconds));
        }
        break;
    case Phase::StartingSocket:
        if (shared_->socketStarted.has_value()) {
            if (*shared_->socketStarted) {
                socketReady_ = true;
                Queue();
            } else {
                Fail("The match socket at " + ServerUrl() + " did not start (no state from the server)");
            }
        } else if (now >= deadline_) {
            Fail("The match socket at " + ServerUrl() + " did not start within " + Seconds(options.socketSeconds));
        }
        break;
    case Phase::Queueing: {
        const auto& router = Registry::SingletonRegister<AppRouter>::instance();
        if (router && router->NavigationCount() > navigationsAtQueue_ &&
            router->LastIntentId() == Kavo::Navigation::Intents::StartMatchIntent::IntentId) {
            Unbind();
            Enter(Phase::Matched, "The match starts");
        } else if (!shared_->queueError.empty()) {
            Fail("Matchmaking on " + options.table + " was refused: " + shared_->queueError);
        } else if (shared_->timedOut) {
            Fail("No opponent was found on " + options.table);
        } else if (now >= deadline_) {
            if (auto socket = MorvixSocket::Existing()) {
                // Giving up locally doesn't take the player out of the server's queue, so the
                // server is told before the phase changes.
                socket->matchmaking->SendCancelRequest();
            }
            Fail("No opponent was found on " + options.table + " within " + Seconds(options.queueSeconds));
        } else if (shared_->waiting && status_.find("waiting") == std::string::npos) {
            // Written directly and not through Enter: the phase is unchanged, so no event is
            // raised and the screen sees the text when it next reads Status.
            status_ = "Looking for an opponent on " + options.table + ": waiting in the queue";
        }
        break;
    }
    default:
        break;
    }
}

void OnlineMatchmaker::OnDestroy() {
    Unbind();
    // Drops the only lasting strong reference, so the weak pointers in outstanding replies expire
    // and their handlers do nothing.
    shared_.reset();
}

} // namespace tools
