/*
 * Separates an availability query into two message shapes: callBackUserOnline acknowledges the
 * request, and UserOnlineRoot carries the list of users in a push.
 */
#pragma once

#include "engine/core/Event.h"
#include "net/socket/SocketChannelHandler.h"
#include "net/socket/io/Socket.h"
#include "json/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets {

// The "users" side channel: whether players are online.
class UsersOnlineSocket : public GameSockets::SocketChannelHandler {
public:
    struct user {
        std::string id;
        std::string updatedAt;
        bool isOnline = false;
        POOL_JSON_FIELDS(id, updatedAt, isOnline)
    };
    struct UserOnlineRoot {
        // Listeners must check this before reading; no list is a different value from an empty
        // one.
        std::optional<std::vector<user>> data;
        POOL_JSON_FIELDS(data)
    };
    struct Data {
        std::string action;
        POOL_JSON_FIELDS(action)
    };
    struct callBackUserOnline {
        bool ack = false;
        std::string error;
        std::optional<Data> data;
        POOL_JSON_FIELDS(ack, error, data)
    };

    explicit UsersOnlineSocket(net::socketio::Socket* manager);

    engine::Event<const UserOnlineRoot&> OnGetUserOnline;

    // A "users" push; an unreadable one is thrown back to the socket client's event delivery.
    void HandleResponse(const std::string& response) override;
    // The callback gets the acknowledgement only. The users' states come through OnGetUserOnline,
    // so subscribe before calling.
    void GetUserOnline(const std::vector<std::string>& userids,
                       std::function<void(const callBackUserOnline&)> callback);

private:
    // Not owned; it must stay alive for as long as requests are made.
    net::socketio::Socket* manager;
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets
