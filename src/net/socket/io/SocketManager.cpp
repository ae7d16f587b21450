/*
 * Runs a connection through opening, loss and retry, and delivers what arrives on it. An
 * EngineListener answers pings on the I/O thread and posts the rest to the main thread, where
 * ManagerCore keeps its state. Open leads to StartAttempt, OnEngineOpen sends the connect packet,
 * and the server's reply makes OnSocketConnected flush the waiting frames. Losses pass through
 * CloseTransport or OnOpenFailed to Reconnect, which schedules the next StartAttempt. Event
 * handlers may call Open or Close, so the state is settled before a raise and checked again where
 * more work follows.
 */
#include "net/socket/io/SocketManager.h"

#include "base/Log.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/task/TaskDelay.h"
#include "net/socket/io/ManagerCore.h"

#include <utility>

namespace net::socketio {
namespace detail {
namespace {

const char* const kReservedEvents[] = {"connect",   "disconnect",   "error",
                                       "reconnect", "reconnecting", "reconnect_failed"};

// Runs `work` after `ms` of real time on the frame loop unless the token is cancelled first: on the engine's
// real-time clock, or on `clock` when one is given (checked once a frame).
engine::Task<void> After(const engine::Clock* clock, int ms, engine::CancellationToken token,
                         std::function<void()> work) {
    if (clock == nullptr) {
        co_await engine::Delay(ms, engine::DelayType::Realtime, token);
    } else {
        // The multiplication is done in 64 bits: 3000 ms is 3000000000 ns, more than a 32-bit int
        // holds.
        const std::int64_t due = clock->MonotonicNs() + std::int64_t{ms} * 1000000;
        co_await engine::WaitUntil([clock, due] { return clock->MonotonicNs() >= due; }, token);
    }
    work();
}

// The Engine.IO half that must not wait for the main thread: it answers the server's pings on the I/O thread and
// hands everything else over.
class EngineListener final : public WebSocketListener {
public:
    EngineListener(std::weak_ptr<ManagerCore> core, std::uint64_t generation, int openTimeoutMs)
        : core_(std::move(core)), generation_(generation), openTimeoutMs_(openTimeoutMs) {}

    void OnOpen(WebSocketConnection& connection) override {
        // The server owes its open packet at once; wait no longer than for the connection itself.
        connection.SetIdleTimeout(openTimeoutMs_, "timeout");
    }

    void OnText(WebSocketConnection& connection, std::string message) override {
        auto packet = DecodeEnginePacket(message);
        if (!packet) {
            connection.Close("parse error");
            return;
        }
        switch (packet->type) {
        case EnginePacketType::Open: {
            if (opened_) {
                connection.Close("parse error");
                return;
            }
            auto handshake = ParseHandshake(packet->data);
            if (!handshake.Ok()) {
                engine::Log::Error("[SocketIO] Unreadable open packet: " + handshake.GetError().Text());
                connection.Close("parse error");
                return;
            }
            opened_ = true;
            // Replaces the limit set in OnOpen: with pingInterval 25000 and pingTimeout 20000 it
            // becomes 45000 ms. Both values are read here, before the handshake is moved from
            // below.
            connection.SetIdleTimeout(handshake->pingInterval + handshake->pingTimeout, "ping timeout");
            Post([h = std::move(handshake).Value()](ManagerCore& c, std::uint64_t g) mutable {
                c.OnEngineOpen(g, std::move(h));
            });
            return;
        }
        case EnginePacketType::Ping:
            // The pong repeats the ping's data: "2probe" is answered with "3probe".
            connection.Send("3" + std::string(packet->data));
            return;
        case EnginePacketType::Message:
            if (!opened_) {
                connection.Close("parse error");
                return;
            }
            // The data is a view into message, which is gone by the time the posted work runs, so
            // it is copied.
            Post([text = std::string(packet->data)](ManagerCore& c, std::uint64_t g) mutable {
                c.OnMessage(g, std::move(text));
            });
            return;
        case EnginePacketType::Close:
            connection.Close("transport close");
            return;
        case EnginePacketType::Pong:
        case EnginePacketType::Upgrade:
        case EnginePacketType::Noop:
            return;
        }
    }

    // Binary frames only carry attachments of binary packets, which are refused when their packet arrives.
    void OnBinary(WebSocketConnection&, std::size_t) override {}

    void OnClosed(std::string reason, bool) override {
        Post([reason = std::move(reason), opened = opened_](ManagerCore& c, std::uint64_t g) mutable {
            c.OnClosed(g, std::move(reason), opened);
        });
    }

private:
    // Holds the core weakly: work still queued when the core is destroyed finds nothing to lock
    // and does nothing. The generation goes along so that the receiver can reject work from a
    // connection it has left.
    template <class F> void Post(F work) {
        engine::MainThread::Post([core = core_, g = generation_, work = std::move(work)]() mutable {
            if (auto c = core.lock()) {
                work(*c, g);
            }
        });
    }

    std::weak_ptr<ManagerCore> core_;
    std::uint64_t generation_;
    int openTimeoutMs_;
    bool opened_ = false;
};

std::string ControlFrame(PacketType type) {
    Packet p;
    p.type = type;
    return EncodeMessageFrame(p);
}

// Takes both forms that DecodePacket lets through: a plain string, or an object with a string
// "message". An object without one gets a fixed text, so "error" handlers still receive a string.
std::string ErrorMessage(const Json& data) {
    if (data.is_string()) {
        return data.get<std::string>();
    }
    if (data.is_object()) {
        auto it = data.find("message");
        if (it != data.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    return "the server refused the connection";
}

} // namespace

// Used in both directions: EventPacket throws for these names and HandlePacket ignores them from
// the server, so a "disconnect" event can only be raised by ManagerCore itself.
bool IsReservedEvent(std::string_view name) {
    for (const char* reserved : kReservedEvents) {
        if (name == reserved) {
            return true;
        }
    }
    return false;
}

ManagerCore::ManagerCore(std::string u, ManagerOptions o)
    : url(std::move(u)), options(std::move(o)), backoff(options.reconnectionDelayMs, options.reconnectionDelayMaxMs,
                                                        options.randomizationFactor, options.random) {
    // A bad address does not throw: parsed stays empty, urlError holds the reason, and the first
    // attempt reports it as an "error" event.
    parsed = SocketUrl::Parse(url, &urlError);
}

ManagerCore::~ManagerCore() {
    reconnectTimer.Cancel();
    for (auto& [id, ack] : acks) {
        if (ack.timer) {
            ack.timer->Cancel();
        }
    }
    // Stops the I/O thread before anything it might still touch goes away.
    connection.reset();
    io.reset();
}

void ManagerCore::Open() {
    socketActive = true;
    // An attempt that is open, under way or waiting for its delay is left alone; a second one
    // would raise the generation and orphan it.
    if (state != ConnectionState::Closed || reconnecting) {
        return;
    }
    skipReconnect = false;
    StartAttempt();
}

void ManagerCore::StartAttempt() {
    state = ConnectionState::Opening;
    const std::uint64_t g = ++generation;
    if (!parsed) {
        // Posted rather than called, so Open returns before an "error" handler runs. The
        // generation check drops the failure if Close came in between; otherwise it follows the
        // same retry rules as a network failure.
        engine::MainThread::Post([weak = weak_from_this(), g, reason = "invalid address: " + urlError] {
            if (auto c = weak.lock(); c && c->generation == g) {
                c->OnOpenFailed(reason);
            }
        });
        return;
    }
    WebSocketRequest request;
    request.secure = parsed->secure;
    request.host = parsed->host;
    request.port = parsed->port;
    request.hostHeader = parsed->HostHeader();
    request.target = parsed->Target();
    request.caFile = options.caFile;
    request.connectTimeoutMs = options.timeoutMs;
    request.maxMessageBytes = options.maxMessageBytes;
    if (options.cookieHeader) {
        try {
            // Asked again for each attempt, so a retry does not reuse an old value. A callback
            // that throws costs the header, not the attempt.
            std::string cookie = options.cookieHeader(url);
            if (!cookie.empty()) {
                request.headers.emplace_back("Cookie", std::move(cookie));
            }
        } catch (...) {
            engine::Log::Exception(std::current_exception(), "[SocketIO] The session cookie could not be read");
        }
    }
    if (!io) {
        io = std::make_unique<IoThread>();
    }
    auto listener = std::make_shared<EngineListener>(weak_from_this(), g, options.timeoutMs);
    connection = WebSocketConnection::Start(*io, std::move(request), std::move(listener));
}

void ManagerCore::OnEngineOpen(std::uint64_t g, Handshake h) {
    if (g != generation || state != ConnectionState::Opening) {
        return;
    }
    state = ConnectionState::Open;
    handshake = std::move(h);
    if (socketActive) {
        // An open transport is not yet a connected socket: Emit keeps queueing until the server
        // answers this packet.
        connection->Send(ControlFrame(PacketType::Connect));
    }
    if (reconnecting) {
        // Taken before the counters are cleared: three counted and two late attempts give 5. This
        // event precedes "connect", which waits for the server's reply.
        const int attempt = backoff.Attempts() + lateAttempts;
        reconnecting = false;
        backoff.Reset();
        lateAttempts = 0;
        Raise("reconnect", Json::array({attempt}));
    }
}

void ManagerCore::OnMessage(std::uint64_t g, std::string text) {
    if (g != generation || state != ConnectionState::Open) {
        return;
    }
    DecodedPacket decoded = DecodePacket(text);
    if (!decoded.packet) {
        // One bad message (a peer's odd name, a server fault) must not cost the player the connection.
        engine::Log::Warning("[SocketIO] Dropped an unreadable packet (" + decoded.error + "): " + base::Log::Excerpt(text));
        return;
    }
    HandlePacket(std::move(*decoded.packet));
}

void ManagerCore::HandlePacket(Packet packet) {
    if (packet.nsp != "/") {
        engine::Log::Warning("[SocketIO] Ignored a packet for namespace " + packet.nsp);
        return;
    }
    switch (packet.type) {
    case PacketType::Connect: {
        // Ignores a repeated connect packet, which would otherwise replace the id and raise
        // "connect" twice.
        if (socketConnected || !socketActive) {
            return;
        }
        const Json* sid = nullptr;
        if (packet.data.is_object()) {
            auto it = packet.data.find("sid");
            if (it != packet.data.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
                sid = &*it;
            }
        }
        if (!sid) {
            engine::Log::Error("[SocketIO] The server's connect packet has no socket id; closing the connection.");
            CloseTransport("parse error");
            return;
        }
        OnSocketConnected(sid->get<std::string>());
        return;
    }
    case PacketType::Disconnect:
        if (!socketConnected) {
            return;
        }
        // As the reference client: a socket the server disconnected stays down until it is opened again.
        socketActive = false;
        skipReconnect = true;
        CloseTransport("io server disconnect");
        return;
    case PacketType::Event: {
        if (!socketConnected) {
            return;
        }
        const std::string name = packet.data.front().get<std::string>();
        if (IsReservedEvent(name)) {
            engine::Log::Warning("[SocketIO] Ignored a server event with the reserved name \"" + name + "\"");
            return;
        }
        // Handlers get the arguments without the name: ["chat","hi",3] is raised as "chat" with
        // ["hi",3].
        Json args = Json::array();
        auto& array = packet.data.get_ref<Json::array_t&>();
        for (std::size_t i = 1; i < array.size(); ++i) {
            args.push_back(std::move(array[i]));
        }
        Raise(name, args);
        return;
    }
    case PacketType::Ack: {
        if (!packet.id) {
            return;
        }
        // An id that is not found was already answered, timed out, dropped with a closed
        // connection, or never given out.
        auto it = acks.find(*packet.id);
        if (it == acks.end()) {
            return;
        }
        // Moved out and erased before the handler runs, so the handler can register new
        // acknowledgements and a repeated reply finds nothing.
        PendingAck ack = std::move(it->second);
        acks.erase(it);
        if (ack.timer) {
            ack.timer->Cancel();
        }
        try {
            ack.onAck(packet.data);
        } catch (...) {
            engine::Log::Exception(std::current_exception(), "[SocketIO] An acknowledgement handler failed");
        }
        return;
    }
    case PacketType::ConnectError: {
        socketActive = false;
        skipReconnect = true;
        const std::string message = ErrorMessage(packet.data);
        CloseTransport("io server disconnect");
        // Raised last, when the state is already Closed, so a handler may call Open to try again.
        Raise("error", Json::array({message}));
        return;
    }
    case PacketType::BinaryEvent:
    case PacketType::BinaryAck:
        engine::Log::Error("[SocketIO] Refused a binary packet from the server: binary attachments are not supported.");
        return;
    }
}

void ManagerCore::OnSocketConnected(std::string id) {
    socketConnected = true;
    socketId = std::move(id);
    // Frames go out in the order they were emitted and before "connect" is raised, so what a
    // "connect" handler emits follows them.
    while (!sendBuffer.empty() && socketConnected && connection) {
        Buffered b = std::move(sendBuffer.front());
        sendBuffer.pop_front();
        connection->Send(std::move(b.frame));
    }
    Raise("connect", Json::array());
}

void ManagerCore::OnSocketClosed(const std::string& reason) {
    if (!socketConnected) {
        return;
    }
    // The order matters to "disconnect" handlers: an Emit from one is queued because
    // socketConnected is already false, and its acknowledgement survives because the untimed ones
    // were dropped before the raise.
    socketConnected = false;
    socketId.clear();
    DropUntimedAcks();
    Raise("disconnect", Json::array({reason}));
}

// An acknowledgement of a closed connection never comes. Handlers with a time-out still get it on time; the others
// are let go.
void ManagerCore::DropUntimedAcks() {
    std::erase_if(acks, [](const auto& entry) { return !entry.second.timer.has_value(); });
}

void ManagerCore::CloseTransport(const std::string& reason) {
    // The manager leaves the connection at once; the transport finishes its close on its own.
    if (connection) {
        connection->Close(reason);
        connection.reset();
    }
    // From here on, anything the old transport has posted or will post is out of date.
    ++generation;
    handshake.reset();
    const bool wasOpen = state == ConnectionState::Open;
    state = ConnectionState::Closed;
    if (wasOpen) {
        backoff.Reset();
        lateAttempts = 0;
        OnSocketClosed(reason);
        // A "disconnect" handler may have called Open, which leaves the Closed state, or Close,
        // which sets skipReconnect; in neither case may a retry be scheduled here.
        if (options.reconnection && !skipReconnect && state == ConnectionState::Closed) {
            Reconnect();
        }
    }
}

void ManagerCore::OnClosed(std::uint64_t g, std::string reason, bool engineOpened) {
    // A close asked for by this class has already raised the generation, so its late report ends
    // here; a loss it did not start goes on.
    if (g != generation) {
        return;
    }
    connection.reset();
    // A connection lost before its open packet counts as a failed attempt and raises "error", not
    // "disconnect".
    if (state == ConnectionState::Opening || !engineOpened) {
        ++generation;
        state = ConnectionState::Closed;
        OnOpenFailed(reason);
        return;
    }
    CloseTransport(reason);
}

void ManagerCore::OnOpenFailed(const std::string& reason) {
    state = ConnectionState::Closed;
    const bool retry = options.reconnection && !skipReconnect;
    const bool wasReconnecting = reconnecting;
    // Cleared before the raise so that Open, called from a handler, is not turned away;
    // wasReconnecting keeps the old value for the decision below.
    reconnecting = false;
    Raise("error", Json::array({reason}));
    if (!retry || state != ConnectionState::Closed || reconnecting || skipReconnect) {
        return;
    }
    // A first attempt starts the reconnection; a failed reconnection attempt schedules the next.
    if (wasReconnecting || backoff.Attempts() == 0) {
        Reconnect();
    }
}

void ManagerCore::Reconnect() {
    if (reconnecting || skipReconnect) {
        return;
    }
    int delay = 0;
    // With reconnectionAttempts 2, a first delay of 1000 ms, no jitter and a high enough cap, the
    // delays are 1000 and 2000 ms; the third call finds Attempts() at 2 and raises
    // "reconnect_failed".
    if (backoff.Attempts() >= options.reconnectionAttempts) {
        if (!options.keepTrying) {
            backoff.Reset();
            Raise("reconnect_failed", Json::array());
            return;
        }
        // The budget is spent once per outage; then the longest delay, until a connection or Close.
        if (lateAttempts++ == 0) {
            Raise("reconnect_failed", Json::array());
            if (skipReconnect || reconnecting || state != ConnectionState::Closed) {
                return;
            }
        }
        delay = options.reconnectionDelayMaxMs;
    } else {
        delay = backoff.Duration();
    }
    reconnecting = true;
    state = ConnectionState::Reconnecting;
    reconnectTimer.Cancel();
    reconnectTimer = engine::CancellationTokenSource();
    After(options.clock, delay, reconnectTimer.Token(), [weak = weak_from_this()] {
        auto c = weak.lock();
        if (!c || c->skipReconnect || !c->reconnecting) {
            return;
        }
        c->Raise("reconnecting", Json::array({c->backoff.Attempts() + c->lateAttempts}));
        // The "reconnecting" handler may have closed the manager, or closed and reopened it.
        // Either way reconnecting is now false, and starting here would disturb what the handler
        // chose.
        if (c->skipReconnect || !c->reconnecting) {
            return;
        }
        c->StartAttempt();
    }).Forget();
}

void ManagerCore::Close() {
    skipReconnect = true;
    reconnecting = false;
    reconnectTimer.Cancel();
    socketActive = false;
    // The disconnect packet has to go before the transport closes, and only to a server that has
    // accepted the socket.
    if (socketConnected && connection) {
        connection->Send(ControlFrame(PacketType::Disconnect));
    }
    const bool wasOpen = state == ConnectionState::Open;
    if (connection) {
        connection->Close("io client disconnect");
        connection.reset();
    }
    ++generation;
    handshake.reset();
    state = ConnectionState::Closed;
    backoff.Reset();
    lateAttempts = 0;
    if (wasOpen) {
        // Comes last, so a "disconnect" handler sees the closed state and can call Open.
        OnSocketClosed("io client disconnect");
    }
}

void ManagerCore::Raise(const std::string& event, const Json& args) {
    auto it = handlers.find(event);
    if (it == handlers.end()) {
        return;
    }
    // The event keeps its handlers alive through the raise, even when one of them removes them all.
    engine::Event<const Json&>& e = it->second;
    // Handler failures are logged here and go no further, so they do not interrupt the state
    // change that raised the event.
    try {
        e.SafeRaise(args);
    } catch (const engine::AggregateException& failures) {
        for (const auto& failure : failures.InnerExceptions()) {
            engine::Log::Exception(failure, "[SocketIO] A handler of \"" + event + "\" failed");
        }
    }
}

void ManagerCore::SendFrame(std::string frame, std::optional<std::int64_t> ackId) {
    if (socketConnected && connection) {
        connection->Send(std::move(frame));
    } else {
        // Waits for OnSocketConnected, also across failed attempts.
        sendBuffer.push_back(Buffered{std::move(frame), ackId});
    }
}

std::int64_t ManagerCore::RegisterAck(AckHandler onAck, int timeoutMs, std::function<void()> onTimeout) {
    // Ids start at 0 and are not reset between connections, so an entry kept from an earlier
    // connection cannot share its id with a newer one.
    const std::int64_t id = nextAckId++;
    PendingAck& ack = acks[id];
    ack.onAck = std::move(onAck);
    if (onTimeout) {
        ack.onTimeout = std::move(onTimeout);
        ack.timer.emplace();
        // The time runs from registration, not from sending, so time spent in the buffer counts.
        After(options.clock, timeoutMs, ack.timer->Token(), [weak = weak_from_this(), id] {
            auto c = weak.lock();
            if (!c) {
                return;
            }
            auto it = c->acks.find(id);
            if (it == c->acks.end()) {
                return;
            }
            // Moved out and erased first, so a reply that comes later finds no entry. Removing the
            // buffered frame keeps an expired request from being sent after a reconnection.
            auto handler = std::move(it->second.onTimeout);
            c->acks.erase(it);
            std::erase_if(c->sendBuffer, [id](const Buffered& b) { return b.ackId == id; });
            try {
                handler();
            } catch (...) {
                engine::Log::Exception(std::current_exception(), "[SocketIO] A time-out handler failed");
            }
        }).Forget();
    }
    return id;
}

} // namespace detail

// The core must be owned by a shared_ptr, as its timers and listeners use weak_from_this. The root
// socket holds plain references to the core and to this manager.
SocketManager::SocketManager(std::string url, ManagerOptions options)
    : core_(std::make_shared<detail::ManagerCore>(std::move(url), std::move(options))),
      root_(new Socket(*this, *core_)) {}

SocketManager::~SocketManager() = default;

void SocketManager::Open() {
    core_->Open();
}
void SocketManager::Close() {
    core_->Close();
}
ConnectionState SocketManager::State() const {
    return core_->state;
}
const std::string& SocketManager::Url() const {
    return core_->url;
}
// The reference points into the current handshake and ends with it; noSession gives it something
// to refer to when there is none.
const std::string& SocketManager::EngineSessionId() const {
    return core_->handshake ? core_->handshake->sid : core_->noSession;
}

} // namespace net::socketio
