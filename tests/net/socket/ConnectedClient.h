#pragma once
// A client of ours connected to the stand-in as a given player, for tests that start from a live socket.

#include "FrameLoop.h"
#include "SocketStandIn.h"

#include "net/socket/io/SocketManager.h"

#include <memory>
#include <string>

namespace pooltest {

// Connected when it returns; null when the connection did not come up.
inline std::unique_ptr<net::socketio::SocketManager> ConnectClient(FrameLoop& loop, SocketStandIn& server,
                                                                   const std::string& userId,
                                                                   net::socketio::ManagerOptions options = {}) {
    const std::string cookie = server.NewSession(userId);
    options.cookieHeader = [cookie](const std::string&) { return cookie; };
    auto manager = std::make_unique<net::socketio::SocketManager>(server.SocketUrl(), options);
    manager->Open();
    if (!loop.PumpUntil([&] { return manager->Root().Connected(); })) {
        return nullptr;
    }
    return manager;
}

// Everything the client emitted before this call has reached the server when it returns true: the server
// answers in order.
inline bool SyncWithServer(FrameLoop& loop, net::socketio::Socket& socket) {
    bool answered = false;
    socket.Emit("probe", net::socketio::Json::array(), [&](const net::socketio::Json&) { answered = true; });
    return loop.PumpUntil([&] { return answered; });
}

} // namespace pooltest
