#pragma once

#include "engine/task/CancellationToken.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/Task.h"
#include "json/Json.h"
#include "net/socket/io/WebSocketTransport.h"
#include "voice/janus/JanusMessage.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Morvix::MorvixApp::Network::Voice::Janus {

// A Janus API session over WebSocket with one handle on the AudioBridge plugin. Requests are awaited on the main
// thread; the connection's I/O runs on its own thread and every reply and event is handed over with
// MainThread::Post. A transport failure fails the awaited request with VoiceTokenException(Network).
class JanusSession : public std::enable_shared_from_this<JanusSession> {
public:
    using Json = pool::json::Json;

    struct Handlers {
        // An AudioBridge event that answers no request ("participants", "leaving", "destroyed"...).
        std::function<void(const Json& data)> onPluginEvent;
        // The session is gone without Close(): the connection closed, or Janus timed the session out or hung up.
        std::function<void(const std::string& reason)> onLost;
    };

    static std::shared_ptr<JanusSession> Create(Handlers handlers);
    ~JanusSession();

    // Opens the connection, creates the session and attaches the AudioBridge handle.
    engine::Task<void> ConnectAsync(std::string url, engine::CancellationToken ct);
    // A plugin request; yields the plugin's "data" (which may carry "error_code").
    engine::Task<Json> RequestAsync(Json body, engine::CancellationToken ct);
    // Ends the session politely; no onLost follows.
    void Close();

    const std::string& Host() const { return host_; }
    bool IsOpen() const { return open_; }

private:
    class Listener;
    explicit JanusSession(Handlers handlers) : handlers_(std::move(handlers)) {}

    engine::Task<JanusMessage> Send(Json message, engine::CancellationToken ct);
    void OnText(const std::string& text);
    void OnClosed(const std::string& reason);
    void FailAll(const std::string& reason);
    void StartKeepAlive();
    void StopKeepAlive();

    Handlers handlers_;
    std::unique_ptr<net::socketio::IoThread> io_;
    std::shared_ptr<net::socketio::WebSocketConnection> connection_;
    std::shared_ptr<engine::CompletionSource<void>> opened_;
    std::map<std::string, std::shared_ptr<engine::CompletionSource<JanusMessage>>> pending_;
    std::uint64_t nextTransaction_ = 0;
    std::uint64_t sessionId_ = 0;
    std::uint64_t handleId_ = 0;
    std::string host_;
    bool open_ = false;
    bool closing_ = false;
    std::thread keepAlive_;
    std::mutex keepMutex_;
    std::condition_variable keepWake_;
    bool keepStop_ = false;
};

} // namespace Morvix::MorvixApp::Network::Voice::Janus
