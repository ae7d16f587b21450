/*
 * Keeps the client's one connection to the game server and turns its traffic into game state.
 * InitSocket binds the root socket's events and must run before Connect; pushes then reach
 * OnServerEvent, which hands each to its channel as JSON text. In the other direction, moves,
 * ready, leave, interactions and state recalls are coroutines that send a "match" message through
 * the request queue and resume with its acknowledgement, while casts and time requests go straight
 * to the root socket. Failures of queued requests end in the log, and some callers are also told
 * through a null argument. Consumables from interaction replies are merged into the local
 * database.
 */
#include "net/socket/MorvixSocket.h"

#include "net/http/LogRedaction.h"

#include "base/Log.h"
#include "base/StaticResets.h"
#include "engine/core/DateTime.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/socket/ChannelText.h"
#include "net/socket/MorvixExtensions.h"
#include "net/socket/NetworkManager.h"

#include <algorithm>

using pool::json::Json;
using Registry = Kavo::EventManager::Simulation;

namespace {

std::string Indented(const Json& j) { return pool::json::Dump(j, pool::json::Format::Indented); }

std::string Compact(const Json& j) { return pool::json::Dump(j); }
// What a log line may show of a packet: voice tokens and other secrets masked.
std::string LoggedIndented(const Json& j) { return Indented(Kavo::Core::LogRedaction::Value(j)); }
std::string LoggedCompact(const Json& j) { return Compact(Kavo::Core::LogRedaction::Value(j)); }

std::string MessageOf(const std::exception_ptr& e) { return engine::AggregateException::MessageOf(e); }

// Nothing is inserted between the two parts, so BASE_URL has to end with a slash. The settings are
// a fallback that still gives an address when no manager or configuration exists yet.
std::string SocketAddress() {
    std::string base;
    if (NetworkManager* nm = NetworkManager::instance; nm != nullptr && nm->configSO) {
        base = nm->configSO->BASE_URL;
    } else {
        engine::Log::Error("[Socket] No NetworkManager: the socket address comes from the deployment settings");
        base = Tavrin::Network::Config::NetworkConfigSO::FromSettings()->BASE_URL;
    }
    return base + "v1/socket/";
}

// Shared by the connection options and the connection-lost log line, so the interval the log names
// stays the one in use.
constexpr int kLongestReconnectionDelayMs = 2000;

// Delays start at 500 ms and are capped at 2000 ms, with a random factor of 0.3. After ten
// attempts "reconnect_failed" is reported, and keepTrying lets the attempts go on past that point.
net::socketio::ManagerOptions ConnectionOptions(const engine::Clock* clock) {
    net::socketio::ManagerOptions o;
    o.clock = clock;
    o.reconnection = true;
    o.reconnectionAttempts = 10;
    o.reconnectionDelayMs = 500;
    o.reconnectionDelayMaxMs = kLongestReconnectionDelayMs;
    o.randomizationFactor = 0.3;
    o.keepTrying = true;
    // The store is fetched once, when the options are built, but the cookie text is asked for on
    // each call, so a session that changes later is picked up without rebuilding the socket.
    o.cookieHeader = [s = Tavrin::Network::Auth::SessionCookieStore()](const std::string& u) {
        return s->CookieHeaderFor(u);
    };
    return o;
}

// An empty text goes out as null: the callers' "none".
Json TextOrNull(const std::string& text) { return text.empty() ? Json() : Json(text); }

} // namespace

// The reference is good only until ResetInstance; code that keeps the socket across a reset or a
// wait should hold Shared() instead.
MorvixSocket& MorvixSocket::Instance() { return *Shared(); }

// Built on first use, and the address is read only then: a later change of BASE_URL has no effect
// until ResetInstance. The constructor is private, so std::make_shared cannot be used here. The
// shared_ptr must own the object from the start, because BecomeGameProvider and RequestMatchState
// rely on shared_from_this and weak_from_this.
std::shared_ptr<MorvixSocket> MorvixSocket::Shared() {
    if (!_instance) {
        _instance.reset(new MorvixSocket(SocketAddress()));
    }
    return _instance;
}

// Handlers go first so that closing does not reach the listeners as a disconnect. Close is called
// explicitly because dropping _instance may not destroy the object: the app state can still hold
// it as its game provider.
void MorvixSocket::ResetInstance() {
    if (_instance) {
        _instance->manager->Root().RemoveAllHandlers();
        _instance->manager->Close();
    }
    _instance.reset();
}

// Members are initialised in the order the class declares them, whatever the order written here:
// manager comes first because the channels take its root socket, and match comes before state,
// which takes a raw pointer to it. stateMatch_ holds a second reference to that first match, so
// the pointer stays valid after SetMatch replaces the public one. The state channel's link asks
// for a recall with no callback and an empty id, which applies the reply to the match channel
// directly.
MorvixSocket::MorvixSocket(const std::string& url)
    : manager(std::make_unique<net::socketio::SocketManager>(url, ConnectionOptions(connectionClock_))),
      matchmaking(std::make_shared<GameSockets::Matchmaking>(&manager->Root())),
      match(std::make_shared<Match>()),
      state(&manager->Root(),
            GameSockets::State::Links{match.get(),
                                      [this] { RequestMatchState(nullptr, std::string()).Forget(); }}),
      usersOnline(std::make_shared<UsersOnlineSocket>(&manager->Root())),
      stats(std::make_shared<Stats>(&manager->Root())),
      updateView(std::make_shared<UpdateViewSocket>(&manager->Root())),
      socketRequests(std::make_unique<SocketRequestManager>(*manager)),
      stateMatch_(match) {}

MorvixSocket::~MorvixSocket() {
    // The queue fails what waits in it before the connection goes.
    socketRequests.reset();
    // The handlers InitSocket bound capture this as a raw pointer, so they must be gone before the
    // members they use are destroyed.
    manager->Root().RemoveAllHandlers();
}

bool MorvixSocket::IsConnected() const { return manager->Root().Connected(); }

net::socketio::ConnectionState MorvixSocket::SocketState() const { return manager->State(); }

std::string MorvixSocket::socketID() const { return manager->Root().Id(); }

// Call InitSocket first: without it no handler is bound, and neither the connection events nor the
// server's pushes reach this object.
void MorvixSocket::Connect() { manager->Open(); }

void MorvixSocket::Disconnect() { manager->Close(); }

// Does nothing while there is no route context or app state, which is why it is repeated on each
// "state" and "match" push instead of being done once at start. The app state receives a
// shared_ptr, not a bare pointer.
void MorvixSocket::BecomeGameProvider() {
    const auto& context = Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    if (context && context->State()) {
        context->State()->SetGameProvider(shared_from_this());
    }
}

// Clearing first makes the call repeatable: binding twice would raise each event and handle each
// push twice. Only the root socket's handlers are cleared; subscribers of OnConnect and the other
// Event members stay.
void MorvixSocket::InitSocket() {
    net::socketio::Socket& root = manager->Root();
    root.RemoveAllHandlers();
    root.On("connect", [this](const Json&) {
        engine::Log::Info("[Socket]->[<color=yellow>Connected : " + socketID() + "</color>]");
        // Cleared before the event is raised, so a listener that asks ConnectionLost() already
        // gets false.
        connectionLost_ = false;
        OnConnect.Raise();
        // Measured again on every connect. The request leaves after OnConnect has been raised, so
        // listeners there still see the previous offset, which is 0 on the first connect. If the
        // server reads 1000500 ms and the device 1000000 ms, the offset becomes 500.
        GetServerTime([](const MorvixServerTime& time) {
            if (auto serverNow = ToUnixTimeMilliseconds(time)) {
                MorvixExtensions::SetOffset(*serverNow);
            } else {
                engine::Log::Warning("[Socket] Unreadable server time '" + time.data + "': the clock offset stays");
            }
        });
    });
    root.On("disconnect", [this](const Json&) {
        engine::Log::Info("[Socket]->[Disconnect]");
        OnDisconnect.Raise();
    });
    root.On("error", [this](const Json& args) {
        OnError.Raise();
        const Json& e = net::socket::FirstArgument(args);
        // A plain text is logged as it is, since dumping it as JSON would add quotes; any other
        // value is dumped with its secrets masked.
        engine::Log::Info("[Socket]->[Error Called!] " + (e.is_string() ? e.get<std::string>() : LoggedCompact(e)));
    });
    root.On("reconnect", [this](const Json&) {
        engine::Log::Info("[Socket]->[reconnect]");
        OnReconnect.Raise();
    });
    root.On("reconnecting", [](const Json&) { engine::Log::Info("[Socket]->[reconnecting]"); });
    root.On("reconnect_failed", [this](const Json&) {
        engine::Log::Warning("[Socket]->[Connection lost] The server is still away after every reconnection "
                             "attempt; trying again every " +
                             std::to_string(kLongestReconnectionDelayMs) + " ms");
        // Set before the event, so listeners that check ConnectionLost() agree with it. Only the
        // next "connect" clears it.
        connectionLost_ = true;
        OnConnectionLost.Raise();
    });
    // A name added here also needs a branch in OnServerEvent, where an unmatched event is dropped
    // without a log line. "time" is listed without a branch on purpose.
    for (const char* event : {"errors", "time", "state", "making", "match", "match_cast", "users", "stats",
                              "view_update", "updates", "interact"}) {
        root.On(event, [this, name = std::string(event)](const Json& args) { OnServerEvent(name, args); });
    }
}

// Only the first argument of a push is used. The channels get the full payload as text; masking
// and shortening apply to the log copy alone, so a log line is not proof of what a channel
// received.
void MorvixSocket::OnServerEvent(const std::string& event, const Json& args) {
    const Json& payload = net::socket::FirstArgument(args);
    if (event == "errors") {
        auto read = pool::json::Read<MorvixSocketException>(payload);
        if (!read.Ok()) {
            engine::Log::Warning("[Socket] Unreadable errors push: " + read.GetError().Text());
            return;
        }
        // Only 403 leads to an action here. A payload without a code reads as 0 and is passed over
        // like the other codes.
        if (read.Value().code == 403) {
            engine::Log::Info("[Socket]->[<color=yellow>Socket Access Blocked :" + LoggedCompact(payload) + "</color>]");
            // Calling an empty std::function throws std::bad_function_call, hence the test.
            if (OnAccessBlockedError) {
                OnAccessBlockedError(403);
            }
        }
    } else if (event == "state") {
        // Done before the state is handled, so a listener that answers by sending a request
        // already finds this socket as the game provider. The "match" branch keeps the same order.
        BecomeGameProvider();
        const std::string json = Indented(payload);
        engine::Log::Info("State:" + base::Log::Excerpt(LoggedIndented(payload)));
        state.HandleResponse(json);
    } else if (event == "making") {
        const std::string json = Indented(payload);
        engine::Log::Info("Making:" + base::Log::Excerpt(LoggedIndented(payload)));
        matchmaking->HandleResponse(json);
    } else if (event == "match") {
        BecomeGameProvider();
        const std::string json = Indented(payload);
        engine::Log::Info("Match:" + base::Log::Excerpt(LoggedIndented(payload)));
        match->HandleResponse(json);
    } else if (event == "match_cast") {
        match->HandleCast(Compact(payload));
    } else if (event == "users") {
        usersOnline->HandleResponse(Compact(payload));
    } else if (event == "stats") {
        stats->HandleResponse(Compact(payload));
    } else if (event == "view_update") {
        updateView->HandleResponse(Compact(payload));
    } else if (event == "updates") {
        engine::Log::Info("Root Socket---> updates:" + LoggedCompact(payload));
    } else if (event == "interact") {
        engine::Log::Info("Root Socket---> interact:" + LoggedCompact(payload));
        HandleInteract(payload);
    }
    // "time" pushes are ignored: the clock is read from the acknowledgement of our own request.
}

// Returns none instead of 0 for unreadable text, so the caller can keep its old offset and not
// jump to the epoch.
std::optional<std::int64_t> MorvixSocket::ToUnixTimeMilliseconds(const MorvixServerTime& time) {
    auto parsed = engine::DateTime::Parse(time.data);
    if (!parsed) {
        return std::nullopt;
    }
    return parsed->UnixMs();
}

// Bypasses the request queue. The callback runs only for a readable reply with an empty error; in
// the other cases it is never called, so a caller must not depend on hearing back. The handler
// captures nothing but the callback and does not need this object.
void MorvixSocket::GetServerTime(std::function<void(const MorvixServerTime&)> callback) {
    manager->Root().Emit("time", Json::array(), [callback = std::move(callback)](const Json& args) {
        const Json& first = net::socket::FirstArgument(args);
        auto time = pool::json::Read<MorvixServerTime>(first);
        if (!time.Ok()) {
            engine::Log::Warning("[Socket] Unreadable server time acknowledgement: " + time.GetError().Text());
            return;
        }
        if (callback && time.Value().error.empty()) {
            callback(time.Value());
        }
        engine::Log::Info("[Socket]->[Server Time  " + Indented(pool::json::ToJson(time.Value())) + "]");
    });
}

// ---- queued "match" requests

engine::Task<void> MorvixSocket::SendMoveWithTimeout(const GameSockets::PoolShot& shot, match::AckCallback callback) {
    return SendMove(shot, std::move(callback), false);
}

engine::Task<void> MorvixSocket::SendBotMoveWithTimeout(const GameSockets::PoolShot& shot,
                                                        match::AckCallback callback) {
    return SendMove(shot, std::move(callback), true);
}

// The shot is taken by value because the coroutine outlives the caller's reference. The callback
// gets the acknowledgement, or a null Json on failure, which CheckAck reads as a refusal with "no
// acknowledgement".
engine::Task<void> MorvixSocket::SendMove(GameSockets::PoolShot shot, match::AckCallback callback, bool bot) {
    const std::string number = std::to_string(shot.shotNumber);
    engine::Log::Info(bot ? " *** Sending bot move request Shot number : " + number
                          : " *** Sending move request Shot number: " + number);
    Json payload = Json::object();
    payload["action"] = bot ? "PLAY_AS_BOT" : "PLAY";
    payload["data"] = pool::json::ToJson(shot);
    // The kind is part of the key, so a player's and a bot's shot with the same number stay apart:
    // shot 7 gives "move_7" or "botmove_7".
    const std::string key = (bot ? "botmove_" : "move_") + number;
    // Nothing of this object is touched after the wait: the socket may be gone when the queue lets go.
    engine::Task<Json> pending = socketRequests->EmitAsync<Json>("match", payload, key);
    // The exception is kept and dealt with after the catch block, so the failure callback runs
    // outside the handler. The try also covers the success callback: an exception thrown there
    // takes the failure path too.
    std::exception_ptr failure;
    try {
        Json ack = co_await pending;
        engine::Log::Info("Move ack received : " + LoggedIndented(ack));
        if (callback) {
            callback(ack);
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    engine::Log::Error((bot ? "Bot Move failed (" : "Move failed (") + number + "): " + MessageOf(failure));
    if (callback) {
        callback(Json());
    }
}

// Returns at once, and RunReady copies the strings because they must last through its wait. The
// callback hears only of an acknowledgement; a failure is just logged, so the caller cannot use
// the callback to detect one.
void MorvixSocket::SendReadyRequest(const std::string& sign, const std::string& tournamentId,
                                    const std::string& matchId, match::AckCallback callback) {
    RunReady(sign, tournamentId, matchId, std::move(callback)).Forget();
}

engine::Task<void> MorvixSocket::RunReady(std::string sign, std::string tournamentId, std::string matchId,
                                          match::AckCallback callback) {
    const std::string action = "READY";
    engine::Log::Info("---------- Sending Ready With This Data:\nAction: " + action + "\nTournamentID: " + tournamentId +
                      "\nTournamentMatchID: " + matchId + "\nSign: " + sign +
                      "\n------------------------------------------------");
    Json data = Json::object();
    data["tournamentId"] = TextOrNull(tournamentId);
    data["tournamentMatchId"] = TextOrNull(matchId);
    data["signature"] = sign;
    Json payload = Json::object();
    payload["action"] = action;
    payload["data"] = std::move(data);
    // Match "42" gives "ready_42"; without a match id the key is "ready_nomatch".
    const std::string key = "ready_" + (matchId.empty() ? std::string("nomatch") : matchId);
    engine::Task<Json> pending = socketRequests->EmitAsync<Json>("match", payload, key);
    std::exception_ptr failure;
    try {
        Json ack = co_await pending;
        engine::Log::Info("Ready request ACK received:\n" + LoggedIndented(ack));
        if (callback) {
            callback(ack);
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    engine::Log::Error("SendReadyRequest failed: " + MessageOf(failure));
}

void MorvixSocket::SendLeaveRequest(match::AckCallback callback) { RunLeave(std::move(callback)).Forget(); }

// Unlike a move, a failed leave is logged without calling the callback. The key is fixed, so all
// leave requests share it.
engine::Task<void> MorvixSocket::RunLeave(match::AckCallback callback) {
    engine::Log::Info("Sending leave request");
    Json payload = Json::object();
    payload["action"] = "LEAVE";
    payload["data"] = Json{{"gameId", ""}, {"gameTypeId", ""}, {"gameTypeTableId", ""}};
    const std::string key = "leave_request";
    engine::Task<Json> pending = socketRequests->EmitAsync<Json>("match", payload, key);
    std::exception_ptr failure;
    try {
        Json ack = co_await pending;
        engine::Log::Info("SendLeaveRequest ACK received:\n" + LoggedIndented(ack));
        if (callback) {
            callback(ack);
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    engine::Log::Error("SendLeaveRequest failed: " + MessageOf(failure));
}

engine::Task<void> MorvixSocket::InteractWithTimeout(const std::string& pack, const std::string& item,
                                                     std::function<void(const InteractAcknowledgement*)> callback) {
    return Interact(pack, item, false, std::move(callback));
}

engine::Task<void> MorvixSocket::SendVoiceInteract(const std::string& voiceItem,
                                                   std::function<void(const InteractAcknowledgement*)> callback) {
    return Interact("INVENTORY_VOICE", voiceItem, true, std::move(callback));
}

// The voice flag changes only the log texts; the payload has the same shape for both kinds, and
// SendVoiceInteract supplies the pack. Strings are by value to last through the wait, and no key
// is passed to the queue.
engine::Task<void> MorvixSocket::Interact(std::string pack, std::string item, bool voice,
                                          std::function<void(const InteractAcknowledgement*)> callback) {
    engine::Log::Info(voice ? " *** Sending INTERACT (voice) : INVENTORY_VOICE- " + item
                            : " *** Sending INTERACT : " + pack + "- " + item);
    Json payload = Json::object();
    payload["action"] = "INTERACT";
    payload["data"] = Json{{"pack", pack}, {"item", item}};
    engine::Task<Json> pending = socketRequests->EmitAsync<Json>("match", payload);
    std::exception_ptr failure;
    try {
        Json response = co_await pending;
        engine::Log::Info((voice ? "INTERACT (voice) ack received : " : "INTERACT ack received : ") +
                          LoggedIndented(response));
        std::optional<InteractAcknowledgement> ack = ParseInteractAck(response);
        // Both updates run before the callback, so it can already read the merged consumables.
        // Each handles a null pointer and catches standard exceptions itself, so a storage or
        // listener failure does not turn an answered request into a failed one.
        UpdateConsumablesFromAck(response, ack ? &*ack : nullptr);
        UpdateMatchObjectivesFromAck(ack ? &*ack : nullptr);
        if (callback) {
            // The pointer refers to a local of this coroutine and is valid only during the call; a
            // callback that needs the data later must copy it. Null means an unreadable reply
            // here, and a failed request below.
            callback(ack ? &*ack : nullptr);
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    engine::Log::Error((voice ? "Sending INTERACT (voice) failed (INVENTORY_VOICE - " + item + "): "
                              : "Sending INTERACT failed (" + pack + " - " + item + "): ") +
                       MessageOf(failure));
    if (callback) {
        callback(nullptr);
    }
}

// Skips the queue and asks for no acknowledgement. A volatile message may be dropped when the
// connection is not ready, so nothing may depend on a cast arriving.
void MorvixSocket::SendBroadcast(const GameSockets::CastRoot& castRoot) {
    manager->Root().EmitVolatile("match_cast", Json::array({pool::json::ToJson(castRoot)}));
}

// Recalls the player's own match for an empty id, or views the given one. With a callback the
// caller receives the match and the channel's listeners are left alone; without one the reply is
// passed to the channel. matchId is a reference, so it must not be read after the co_await: the
// state channel's link passes a temporary.
engine::Task<void> MorvixSocket::RequestMatchState(match::MatchRootCallback callback, const std::string& matchId) {
    Json payload = Json::object();
    payload["tag"] = net::socket::MillisecondTag();
    // An empty id sends RECALL with a null matchId; "42" sends RECALL_VIEW with matchId "42".
    payload["action"] = matchId.empty() ? "RECALL" : "RECALL_VIEW";
    payload["data"] = Json{{"matchId", TextOrNull(matchId)}};
    // Taken before the wait: what the acknowledgement updates outlives nothing of this object by itself.
    std::shared_ptr<Match> channel = match;
    // Weak, so a waiting request does not keep a reset socket alive. The channel is held strongly
    // instead, so the reply goes to the match that was current when the request was made, even if
    // SetMatch replaces it meanwhile.
    std::weak_ptr<MorvixSocket> self = weak_from_this();
    const std::string key = "request_match_state";
    engine::Task<Json> pending = socketRequests->EmitAsync<Json>("match", payload, key);
    std::exception_ptr failure;
    try {
        Json response = co_await pending;
        engine::Log::Info("Match state ack(response) received : " + base::Log::Excerpt(LoggedIndented(response)));
        auto ack = pool::json::Read<GameSockets::MatchStateAcknowledgement>(response);
        if (!ack.Ok()) {
            // Thrown to join the failure path below, so an unusable reply is logged and reported
            // as null just like a failed request.
            throw engine::Exception("unreadable match state acknowledgement: " + ack.GetError().Text());
        }
        if (!ack.Value().data) {
            throw engine::Exception("the match state acknowledgement has no data");
        }
        const GameSockets::MatchRoot& data = *ack.Value().data;
        // Applied before the callback, which can then rely on the remembered matches being up to
        // date.
        ApplyRecallStatus(*channel, data);
        if (callback) {
            callback(std::make_shared<GameSockets::MatchRoot>(data));
        } else {
            if (auto socket = self.lock()) {
                socket->BecomeGameProvider();
            }
            // The envelope carries no match status of its own: the channel only logs it.
            channel->HandleResponse(Compact(response));
        }
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // Rethrown only to sort it by type: a time-out is logged as a warning, everything else as an
    // error. Both then reach the null callback.
    try {
        std::rethrow_exception(failure);
    } catch (const engine::TimeoutException&) {
        engine::Log::Warning("[MatchState] Request timed out");
    } catch (...) {
        engine::Log::Error("[MatchState] Request failed: " + MessageOf(failure));
    }
    if (callback) {
        callback(nullptr);
    }
}

// A started match replaces a pending one, while PENDING leaves LastStartedMatch as it was.
// TIMEDOUT is remembered as started, not finished. FINISHED clears both and fills
// LastFinishedMatch. A status outside these changes nothing, so a new server status needs a branch
// here.
void MorvixSocket::ApplyRecallStatus(Match& channel, const GameSockets::MatchRoot& data) {
    const std::string& status = data.status;
    if (status == "STARTED" || status == "SET_FORMATION" || status == "FORMATION" || status == "PLAYED") {
        channel.LastPendingMatch.reset();
        channel.LastStartedMatch = data;
    } else if (status == "PENDING") {
        channel.LastPendingMatch = data;
    } else if (status == "FINISHED") {
        channel.LastPendingMatch.reset();
        channel.LastStartedMatch.reset();
        channel.LastFinishedMatch = data;
        engine::Log::Info("--------MatchState Status : {FINISHED}-------------");
    } else if (status == "TIMEDOUT") {
        channel.LastPendingMatch.reset();
        channel.LastStartedMatch = data;
        engine::Log::Info("--------MatchState Status : {TIMEDOUT}-------------");
    }
}

// True only when the server's ack flag is set and its error is empty: ack true with error "X" is
// still a refusal. Go by the result and not by the error text, since ack false can come with an
// empty error. matchData and forceRetry are reset first and filled whenever data is present, so a
// refusal can carry them as well.
bool MorvixSocket::CheckAck(const Json& data, std::string& error, match::MatchRootPtr& matchData, bool& forceRetry) {
    matchData = nullptr;
    forceRetry = false;
    // A missing or unreadable acknowledgement is a refusal with the reason as its error.
    if (data.is_null()) {
        error = "no acknowledgement";
        return false;
    }
    auto ack = pool::json::Read<GameSockets::MatchPlayAcknowledgement>(data);
    if (!ack.Ok()) {
        error = "unreadable acknowledgement: " + ack.GetError().Text();
        return false;
    }
    error = ack.Value().error;
    if (ack.Value().data) {
        matchData = std::make_shared<GameSockets::MatchRoot>(*ack.Value().data);
        forceRetry = ack.Value().data->forceRetry;
    }
    return ack.Value().ack && error.empty();
}

bool MorvixSocket::CheckAck(const Json& data, std::string& error, match::MatchRootPtr& matchData) {
    bool forceRetry = false;
    return CheckAck(data, error, matchData, forceRetry);
}

// ---- interactions

std::optional<InteractAcknowledgement> MorvixSocket::ParseInteractAck(const Json& response) {
    // No reply is not logged, unlike one that cannot be read; the caller gets none for both.
    if (response.is_null()) {
        return std::nullopt;
    }
    auto ack = pool::json::Read<InteractAcknowledgement>(response);
    if (!ack.Ok()) {
        engine::Log::Error("[Socket] ParseInteractAck failed: " + ack.GetError().Text());
        return std::nullopt;
    }
    return std::move(ack).Value();
}

// Stored entries missing from the reply are kept. With A and B stored and B and C reported, B is
// patched in place and C is appended, giving A, B, C.
void MorvixSocket::UpdateConsumablesFromAck(const Json& response, const InteractAcknowledgement* ack) {
    using Tavrin::Network::Api::UserConsumable;
    if (ack == nullptr || !ack->data || !ack->data->consumables || ack->data->consumables->empty()) {
        return;
    }
    Json raw; // the reply's own entries: their absent members stay absent in the merge
    if (response.is_object()) {
        auto data = response.find("data");
        if (data != response.end() && data->is_object()) {
            auto list = data->find("consumables");
            if (list != data->end() && list->is_array()) {
                raw = *list;
            }
        }
    }
    try {
        std::vector<UserConsumable> stored =
            foundation::LocalDB::Queries::User::GetConsumables().value_or(std::vector<UserConsumable>{});
        const std::vector<UserConsumable>& incoming = *ack->data->consumables;
        for (std::size_t i = 0; i < incoming.size(); ++i) {
            // The search includes entries appended earlier in this loop, so a key reported twice
            // ends as one entry, patched by the second report.
            auto found = std::find_if(stored.begin(), stored.end(),
                                      [&](const UserConsumable& s) { return s.key == incoming[i].key; });
            if (found == stored.end()) {
                stored.push_back(incoming[i]);
                continue;
            }
            Json patch;
            // Raw entries are paired with the parsed ones by index. The raw form is preferred
            // because a parsed object no longer shows which members the server left out, and those
            // must not overwrite stored values.
            if (raw.is_array() && i < raw.size() && !raw[i].is_null()) {
                patch = raw[i];
            } else {
                patch = pool::json::ToJson(incoming[i]);
                // Without the raw entry, nulls stand for absent members and are removed. erase
                // returns the next position, so the iterator advances by itself only when an entry
                // is kept.
                for (auto it = patch.begin(); it != patch.end();) {
                    it = it->is_null() ? patch.erase(it) : std::next(it);
                }
            }
            if (auto merged = pool::json::Populate(*found, patch); !merged.Ok()) {
                // One bad entry abandons the whole merge: the write below is skipped and the
                // stored list stays as it was.
                throw engine::Exception(merged.GetError().Text());
            }
        }
        foundation::LocalDB::Queries::User::UpdateConsumables(stored, true);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Socket] UpdateConsumablesFromAck failed: ") + e.what());
    }
}

// Raises nothing unless the reply is accepted, has no error, names the INTERACT action and carries
// a non-empty list, so listeners may rely on at least one objective being there.
void MorvixSocket::UpdateMatchObjectivesFromAck(const InteractAcknowledgement* ack) {
    try {
        if (ack == nullptr || !ack->ack || !ack->error.empty() || !ack->data || ack->data->action != "INTERACT" ||
            !ack->data->matchObjectives || !ack->data->matchObjectives->matchObjectives ||
            ack->data->matchObjectives->matchObjectives->empty()) {
            return;
        }
        OnMatchObjectivesUpdated.Raise(*ack->data->matchObjectives);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Socket] UpdateMatchObjectivesFromAck failed: ") + e.what());
    }
}

// A null push is ignored silently, and one without pack or item gets a warning; userId may be
// empty. Listeners run inside the try, so a standard exception from one is logged here and does
// not reach the socket's dispatch.
void MorvixSocket::HandleInteract(const Json& data) {
    if (data.is_null()) {
        return;
    }
    try {
        auto read = pool::json::Read<InteractEvent>(data);
        if (!read.Ok()) {
            throw engine::Exception(read.GetError().Text());
        }
        const InteractEvent& e = read.Value();
        if (e.pack.empty() || e.item.empty()) {
            engine::Log::Warning("[Emote] Interact event missing pack/item.");
            return;
        }
        OnInteract.Raise(e);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[Emote] HandleInteract failed: ") + e.what());
    }
}

namespace {
// The constant exists for its initialiser, which registers the reset during static initialisation;
// its value is not read here.
const bool resetAfterEachTest = base::StaticResets::Add("MorvixSocket", &MorvixSocket::ResetInstance);
} // namespace
