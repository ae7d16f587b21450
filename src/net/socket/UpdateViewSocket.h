#pragma once

#include "engine/core/Event.h"
#include "net/socket/SocketChannelHandler.h"
#include "net/socket/io/Socket.h"
#include "json/Json.h"

#include <functional>
#include <string>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets {

// The "view" side channel: which page the player shows, and the server's "view_update" pushes.
class UpdateViewSocket : public GameSockets::SocketChannelHandler {
public:
    struct UpdateViewRoot {
        bool update = false;
        POOL_JSON_FIELDS(update)
    };

    // Without a connection (the offline provider's channel) a page is only logged, never sent.
    explicit UpdateViewSocket(net::socketio::Socket* manager = nullptr);
    ~UpdateViewSocket() override = default;

    engine::Event<const UpdateViewRoot&> OnUpdateRecived;

    // A "view_update" push; an unreadable one is thrown back to the socket client's event delivery.
    void HandleResponse(const std::string& response) override;
    // Announces the page shown ("default" for an empty name) with the id of what it shows.
    virtual void SendPage(const std::string& page, const pool::json::Json& id,
                          std::function<void(const UpdateViewRoot&)> callback = {});

private:
    net::socketio::Socket* manager;
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets
