#pragma once
// One WebSocket client connection on an I/O thread of its own. The only place that knows Boost.Beast.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net::socketio {

struct WebSocketRequest {
    bool secure = false;
    std::string host;
    std::uint16_t port = 0;
    std::string hostHeader;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers; // extra handshake headers (the session cookie)
    std::string caFile;                                       // extra certificate authorities to trust (PEM)
    int connectTimeoutMs = 20000;                             // resolve, connect, TLS and WebSocket handshake
    std::size_t maxMessageBytes = 8u << 20;
};

// Told what happens to one connection; called on the I/O thread, never twice for the end.
class WebSocketConnection;

class WebSocketListener {
public:
    virtual ~WebSocketListener() = default;
    virtual void OnOpen(WebSocketConnection& connection) = 0;
    virtual void OnText(WebSocketConnection& connection, std::string message) = 0;
    virtual void OnBinary(WebSocketConnection& connection, std::size_t bytes) = 0;
    // The connection is over: it failed to open (`opened` false) or closed; `reason` in plain words.
    virtual void OnClosed(std::string reason, bool opened) = 0;
};

// The I/O thread and what its connections share. Destroying it stops every connection at once, without callbacks.
class IoThread {
public:
    IoThread();
    ~IoThread();
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

    struct Impl;
    Impl& Get() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

class WebSocketConnection {
public:
    virtual ~WebSocketConnection() = default;

    // Starts connecting; the listener hears the outcome on the I/O thread.
    static std::shared_ptr<WebSocketConnection> Start(IoThread& io, WebSocketRequest request,
                                                      std::shared_ptr<WebSocketListener> listener);

    // Any thread. Text frames leave in order, one write at a time; nothing is sent after Close.
    virtual void Send(std::string text) = 0;
    // Any thread. Closes politely (close frame); OnClosed follows with `reason`.
    virtual void Close(std::string reason) = 0;
    // Any thread. Closes the connection when nothing arrives for `ms` (0: never); restarted by every frame.
    virtual void SetIdleTimeout(int ms, std::string reason) = 0;
    // Any thread: open and no frame waiting to be written.
    virtual bool Writable() const = 0;
};

} // namespace net::socketio
