/*
 * Speaks the Janus protocol over one WebSocket connection. ConnectAsync opens the socket, creates
 * a session and attaches a plugin handle, in that order, because each step needs the id or
 * connection from the one before. Send gives each request a transaction name and parks a
 * completion source in pending_; OnText finds it by that name and completes it. The listener's
 * callbacks are posted to the main thread, so this state needs no lock. Only the keepalive thread
 * runs beside it, sharing a stop flag under keepMutex_.
 */
#include "voice/janus/JanusSession.h"

#include "engine/core/MainThread.h"
#include "net/socket/io/SocketUrl.h"
#include "voice/VoiceLog.h"
#include "voice/VoiceTokenException.h"

#include <chrono>

namespace Morvix::MorvixApp::Network::Voice::Janus {
namespace {
// Two keepalives fit into those 60 s, at 25 and 50, so a single late one does not end the session.
constexpr int KeepAliveSeconds = 25; // Janus drops a session after 60 s without a message
constexpr int RequestTimeoutMs = 10000;

using Json = pool::json::Json;

// Built outside the coroutines: GCC 12 cannot keep a braced JSON literal alive across a suspension.
Json Core(const char* verb, std::uint64_t session) {
    Json j = Json::object();
    j["janus"] = verb;
    // Session 0 means none exists yet, as for "create", and the field is left out.
    if (session != 0) {
        j["session_id"] = session;
    }
    return j;
}
} // namespace

class JanusSession::Listener final : public net::socketio::WebSocketListener {
public:
    // The weak reference keeps the connection from holding its session alive.
    explicit Listener(std::weak_ptr<JanusSession> owner) : owner_(std::move(owner)) {}
    void OnOpen(net::socketio::WebSocketConnection&) override {
        Post([](JanusSession& s) {
            s.open_ = true;
            if (s.opened_) {
                s.opened_->TrySetResult();
            }
        });
    }
    void OnText(net::socketio::WebSocketConnection&, std::string message) override {
        Post([message = std::move(message)](JanusSession& s) { s.OnText(message); });
    }
    void OnBinary(net::socketio::WebSocketConnection&, std::size_t) override {}
    void OnClosed(std::string reason, bool) override {
        Post([reason = std::move(reason)](JanusSession& s) { s.OnClosed(reason); });
    }

private:
    // Moves the work to the main thread and locks the owner only there. If the session has been
    // destroyed by then, the work is dropped.
    void Post(std::function<void(JanusSession&)> work) {
        engine::MainThread::Post([owner = owner_, work = std::move(work)] {
            if (auto s = owner.lock()) {
                work(*s);
            }
        });
    }
    std::weak_ptr<JanusSession> owner_;
};

std::shared_ptr<JanusSession> JanusSession::Create(Handlers handlers) {
    // The constructor is private, so make_shared cannot reach it. Shared ownership is required,
    // since ConnectAsync calls weak_from_this.
    return std::shared_ptr<JanusSession>(new JanusSession(std::move(handlers)));
}

JanusSession::~JanusSession() {
    // The keepalive thread uses this object's mutex and condition variable, so it must be joined
    // first. The connection is then released before the I/O thread it was started on.
    StopKeepAlive();
    connection_.reset();
    io_.reset();
}

engine::Task<void> JanusSession::ConnectAsync(std::string url, engine::CancellationToken ct) {
    std::string error;
    const auto parsed = net::socketio::SocketUrl::Parse(url, &error);
    if (!parsed) {
        throw VoiceTokenException(VoiceTokenErrorKind::Network, "bad voice server URL: " + error);
    }
    host_ = parsed->host;
    net::socketio::WebSocketRequest request;
    request.secure = parsed->secure;
    request.host = parsed->host;
    request.port = parsed->port;
    request.hostHeader = parsed->HostHeader();
    request.target = parsed->path;
    // Janus accepts a WebSocket client for its API only under this subprotocol name.
    request.headers.emplace_back("Sec-WebSocket-Protocol", "janus-protocol");
    request.connectTimeoutMs = 5000;
    io_ = std::make_unique<net::socketio::IoThread>();
    opened_ = std::make_shared<engine::CompletionSource<void>>();
    // The cancel callback holds the source itself, not this session, so it stays valid on its own.
    auto opened = opened_;
    auto cancel = ct.Register([opened] { opened->TrySetCanceled(); });
    connection_ = net::socketio::WebSocketConnection::Start(*io_, request, std::make_shared<Listener>(weak_from_this()));
    // Resumes when the listener reports the open socket, or throws if it closes first or the token
    // is cancelled.
    co_await opened->GetTask();

    const JanusMessage session = co_await Send(Core("create", 0), ct);
    // A zero id is refused as well, because Parse uses 0 for a missing one.
    if (session.janus != "success" || session.dataId == 0) {
        throw VoiceTokenException(VoiceTokenErrorKind::Network, "Janus refused a session: " + session.errorReason);
    }
    sessionId_ = session.dataId;
    Json attach = Core("attach", sessionId_);
    attach["plugin"] = "janus.plugin.audiobridge";
    const JanusMessage handle = co_await Send(std::move(attach), ct);
    if (handle.janus != "success" || handle.dataId == 0) {
        throw VoiceTokenException(VoiceTokenErrorKind::Network, "Janus refused the AudioBridge: " + handle.errorReason);
    }
    handleId_ = handle.dataId;
    // Started last, since the thread copies the connection and the session id when it begins.
    StartKeepAlive();
}

engine::Task<JanusSession::Json> JanusSession::RequestAsync(Json body, engine::CancellationToken ct) {
    Json message = Core("message", sessionId_);
    message["handle_id"] = handleId_;
    message["body"] = std::move(body);
    const JanusMessage reply = co_await Send(std::move(message), ct);
    // Errors of the Janus core come without plugin data and throw here. Errors of the plugin
    // itself are inside the data and are returned to the caller.
    if (!reply.pluginData) {
        throw VoiceTokenException(VoiceTokenErrorKind::Network,
                                  "Janus answered without plugin data: " + reply.janus + " " + reply.errorReason);
    }
    co_return *reply.pluginData;
}

// Sends one message and waits for the reply with the same transaction. The wait ends in one of
// four ways: a reply, cancellation, the 10 s timeout or a closed connection. Whichever reaches the
// source first decides the outcome, as the others only try to set it. A reply of type "error"
// counts as a normal result, which callers must check.
engine::Task<JanusMessage> JanusSession::Send(Json message, engine::CancellationToken ct) {
    if (!connection_ || !open_ || closing_) {
        throw VoiceTokenException(VoiceTokenErrorKind::Network, "the voice server connection is not open");
    }
    const std::string transaction = "t" + std::to_string(++nextTransaction_);
    message["transaction"] = transaction;
    auto source = std::make_shared<engine::CompletionSource<JanusMessage>>();
    // Registered before the message goes out, so that the reply finds its source.
    pending_[transaction] = source;
    auto cancel = ct.Register([source] { source->TrySetCanceled(); });
    // A server that takes the connection but never answers must not leave the room connecting for ever.
    engine::CancellationTokenSource timeout;
    timeout.CancelAfter(RequestTimeoutMs);
    auto late = timeout.Token().Register([source] {
        source->TrySetException(std::make_exception_ptr(
            VoiceTokenException(VoiceTokenErrorKind::Network, "the voice server did not answer in time")));
    });
    connection_->Send(pool::json::Dump(message));
    JanusMessage reply = co_await source->GetTask();
    co_return reply;
}

void JanusSession::OnText(const std::string& text) {
    auto parsed = JanusMessage::Parse(text);
    if (!parsed) {
        VoiceLog::Warn("JanusSession", "Unreadable message from the voice server: " + parsed.GetError().Text());
        return;
    }
    JanusMessage m = std::move(parsed.Value());
    // For a request handled asynchronously, Janus first sends an ack under the same transaction
    // and the real answer later. Taking the ack as the reply would complete the request too early.
    if (m.janus == "ack") {
        return;
    }
    if (!m.transaction.empty()) {
        if (auto it = pending_.find(m.transaction); it != pending_.end()) {
            auto source = it->second;
            // Removed before completion, so code that resumes on the result no longer finds this
            // request in the map.
            pending_.erase(it);
            source->TrySetResult(std::move(m));
            return;
        }
    }
    if (m.janus == "event" && m.pluginData) {
        if (handlers_.onPluginEvent) {
            handlers_.onPluginEvent(*m.pluginData);
        }
    } else if (m.janus == "timeout" || m.janus == "hangup" || m.janus == "detached") {
        if (!closing_ && handlers_.onLost) {
            // Set before the callback, so the socket closing afterwards does not report the loss a
            // second time.
            closing_ = true;
            handlers_.onLost("Janus " + m.janus);
        }
    }
}

void JanusSession::OnClosed(const std::string& reason) {
    // Remembers whether the end was expected, before the flag is overwritten; onLost is called
    // only if it was not.
    const bool wasClosing = closing_;
    open_ = false;
    closing_ = true;
    StopKeepAlive();
    if (opened_) {
        // Ends a ConnectAsync still waiting for the socket. Once the socket has opened, the source
        // is already completed and this has no effect.
        opened_->TrySetException(std::make_exception_ptr(
            VoiceTokenException(VoiceTokenErrorKind::Network, "cannot reach the voice server: " + reason)));
    }
    FailAll(reason);
    if (!wasClosing && handlers_.onLost) {
        handlers_.onLost(reason);
    }
}

void JanusSession::FailAll(const std::string& reason) {
    // The map is emptied before the sources are failed, so code resumed by a failure cannot
    // disturb the loop.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [_, source] : pending) {
        source->TrySetException(std::make_exception_ptr(
            VoiceTokenException(VoiceTokenErrorKind::Network, "the voice server connection closed: " + reason)));
    }
}

void JanusSession::Close() {
    if (closing_) {
        return;
    }
    // Set first, because OnText and OnClosed both check it before calling onLost. It also makes
    // Send refuse new requests and a second Close return at once.
    closing_ = true;
    StopKeepAlive();
    if (connection_ && open_ && sessionId_ != 0) {
        Json destroy = Core("destroy", sessionId_);
        // This name is never put into pending_, so nothing waits for the answer.
        destroy["transaction"] = "bye";
        connection_->Send(pool::json::Dump(destroy));
    }
    if (connection_) {
        connection_->Close("closed by the client");
    }
    FailAll("closed by the client");
}

void JanusSession::StartKeepAlive() {
    StopKeepAlive();
    // No keepalive thread exists at this point, so the flag can be reset without the lock.
    keepStop_ = false;
    auto connection = connection_;
    const std::uint64_t session = sessionId_;
    keepAlive_ = std::thread([this, connection, session] {
        std::unique_lock lock(keepMutex_);
        int n = 0;
        // wait_for returns false when 25 s pass without a stop, which sends a ping, and true as
        // soon as keepStop_ is set, which ends the thread.
        while (!keepWake_.wait_for(lock, std::chrono::seconds(KeepAliveSeconds), [this] { return keepStop_; })) {
            Json ping = Core("keepalive", session);
            ping["transaction"] = "k" + std::to_string(++n);
            connection->Send(pool::json::Dump(ping));
        }
    });
}

void JanusSession::StopKeepAlive() {
    {
        // The flag changes under the mutex; otherwise the thread could test it, miss the
        // notification and sleep out its full interval before the join returns.
        std::lock_guard lock(keepMutex_);
        keepStop_ = true;
    }
    keepWake_.notify_all();
    if (keepAlive_.joinable()) {
        keepAlive_.join();
    }
}

} // namespace Morvix::MorvixApp::Network::Voice::Janus
