#pragma once

#include "net/socket/io/Socket.h"
#include "net/socket/io/SocketOptions.h"

#include <memory>
#include <string>

namespace net::socketio {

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
