#pragma once

#include "engine/core/Event.h"
#include "net/socket/SocketChannelHandler.h"
#include "net/socket/io/Socket.h"
#include "sim/state/InterfaceObjects.h"

#include <functional>
#include <optional>
#include <string>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

class Match;

// The state channel: where the server says the player stands (free, queued, playing, busy), from "state"
// messages and from the acknowledgement of its own "state" request.
class State : public SocketChannelHandler {
public:
    // What the channel reaches beyond itself, given by the socket client that owns it: its match channel and its
    // recall of the match state (sent without callback and match id when the player is playing).
    struct Links {
        Match* match = nullptr;
        std::function<void()> recallMatchState;
    };

    // Without a connection the channel only reads messages; its request is refused with a logged error.
    State();
    State(net::socketio::Socket* manager, Links links);

    engine::Event<> OnState;
    engine::Event<> OnFree;
    engine::Event<const MatchRoot*> OnPlaying; // null when the message carries no match
    engine::Event<const std::optional<std::string>&, const std::optional<std::string>&> OnBusy;
    engine::Event<const std::optional<std::string>&, const std::optional<std::string>&,
                  const std::optional<std::string>&>
        OnBusyWithStatus;
    engine::Event<> OnInMakingState;
    engine::Event<const std::string&> OnError;

    // A "state" message. Every failure, a listener's included, is caught and logged.
    void HandleResponse(const std::string& response) override;
    // Asks the server for the player's state; the acknowledgement goes to `callBack` when one is given, else it is
    // handled as a "state" message. OnState follows an acknowledgement without an error.
    void SendStateRequest(std::function<void(const StateRoot&)> callBack = {});

private:
    void OnAcknowledgement(const net::socketio::Json& ack, const std::function<void(const StateRoot&)>& callBack);

    net::socketio::Socket* manager;
    Links links_;
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
