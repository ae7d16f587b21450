#pragma once

#include "net/socket/Match.h"
#include "net/socket/SocketAcknowledgements.h"
#include "net/socket/State.h"
#include "net/socket/UpdateViewSocket.h"

#include <memory>

// The match socket client, one per process. What exists here is the surface the match scene reaches through
// `Instance()`: the state, match and view channels. The connection, the request queue and the online game
// provider are the socket client's and join this class with it.
class MorvixSocket {
public:
    using MorvixServerTime = ::MorvixServerTime;
    using InteractAcknowledgement = ::InteractAcknowledgement;
    using InteractAcknowledgementData = ::InteractAcknowledgementData;

    static MorvixSocket& Instance() {
        static MorvixSocket socket;
        return socket;
    }

    std::shared_ptr<GameSockets::Match> match = std::make_shared<GameSockets::Match>();
    GameSockets::State state{nullptr, GameSockets::State::Links{match.get(), {}}};
    std::shared_ptr<Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::UpdateViewSocket>
        updateView = std::make_shared<Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::UpdateViewSocket>();

private:
    MorvixSocket() = default;
};
