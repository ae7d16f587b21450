#pragma once

#include "engine/core/Event.h"
#include "sim/state/InterfaceObjects.h"

#include <string>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

// The state channel's events: where the server says the player stands. The socket client raises them from the
// server's "state" messages.
class State {
public:
    engine::Event<> OnState;
    engine::Event<> OnFree;
    engine::Event<const MatchRoot*> OnPlaying;
    engine::Event<const std::string&, const std::string&> OnBusy;
    engine::Event<const std::string&, const std::string&, const std::string&> OnBusyWithStatus;
    engine::Event<> OnInMakingState;
    engine::Event<const std::string&> OnError;
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
