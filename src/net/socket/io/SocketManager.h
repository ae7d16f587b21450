#pragma once

#include "net/socket/io/Socket.h"

#include <climits>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace net::socketio {

struct ManagerOptions {
    bool reconnection = true;
    int reconnectionAttempts = INT_MAX;
    int reconnectionDelayMs = 1000;
    int reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    // Time allowed for one connection attempt, up to the server's open packet.
    int timeoutMs = 20000;
    // The Cookie header for an address ("" for none); asked before every connection attempt.
    std::function<std::string(const std::string& url)> cookieHeader;
    // Extra certificate authorities to trust (PEM file) besides the system's.
    std::string caFile;
    std::size_t maxMessageBytes = 8u << 20;
    // Random values in [0, 1) for the reconnection delays; the system's by default.
    std::function<double()> random;
};

// Like the manager's own state in the reference client, plus the wait between reconnection attempts.
enum class ConnectionState { Closed, Opening, Open, Reconnecting };

// One Engine.IO connection over WebSocket with its root socket, reconnection and heartbeat. Network I/O runs on a
// thread of its own; results reach the main thread through engine::MainThread. Main thread only.
//
// The address's path is the Engine.IO path ("https://host/v1/socket/" connects to path "/v1/socket/", namespace
// "/"). Not supported: the long-polling transport and upgrades (WebSocket only), binary attachments, namespaces
// other than "/", acknowledgements that the server asks of the client.
class SocketManager {
public:
    explicit SocketManager(std::string url, ManagerOptions options = {});
    ~SocketManager();
    SocketManager(const SocketManager&) = delete;
    SocketManager& operator=(const SocketManager&) = delete;

    // Connects (the root socket with it); nothing while connecting, connected or waiting to reconnect.
    void Open();
    // Disconnects the socket and closes the connection; no reconnection follows.
    void Close();

    ConnectionState State() const;
    Socket& Root() { return *root_; }
    const std::string& Url() const;
    // The Engine.IO session of the open connection, else empty.
    const std::string& EngineSessionId() const;

private:
    std::shared_ptr<detail::ManagerCore> core_;
    std::unique_ptr<Socket> root_;
};

} // namespace net::socketio
