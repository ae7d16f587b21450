#pragma once

#include "engine/core/Event.h"
#include "foundation/models/TableItem.h"
#include "net/socket/SocketChannelHandler.h"
#include "net/socket/io/Socket.h"
#include "sim/state/InterfaceObjects.h"

#include <functional>
#include <optional>
#include <string>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

// The matchmaking channel: "making" messages by their status, and the requests to join and leave the queue.
class Matchmaking : public SocketChannelHandler {
public:
    explicit Matchmaking(net::socketio::Socket* manager);

    engine::Event<> OnMatchStart;
    engine::Event<const MakingRoot&> OnWait;
    engine::Event<> OnTimedOut;
    engine::Event<> OnCanceled;
    engine::Event<const std::string&> OnError;

    // A "making" message. Every failure, a listener's included, is caught and logged.
    void HandleResponse(const std::string& response) override;

    // Queues the player for `gameTable`; the acknowledgement goes to `callBack` when one is given, else it is
    // handled as a "making" message.
    void SendMatchmakingRequest(const Tavrin::Network::Api::TableItem& gameTable,
                                std::function<void(const MakingRoot&)> callBack = {});
    // Builds the make body (its ten keys in order) and sends it.
    void EmitMatchMake(std::function<void(const MakingRoot&)> callBack, bool isOnBonus, const std::string& gameTableId,
                       const std::string& messagebody, std::optional<bool> isAccepted,
                       const std::optional<std::string>& makingid, int amount,
                       const std::optional<std::string>& friendid, const std::optional<std::string>& tournamentid,
                       const std::optional<std::string>& tournamentMatchId);
    // Leaves the queue; the acknowledgement is only logged.
    void SendCancelRequest();

private:
    net::socketio::Socket* manager;
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
