#pragma once

#include <string>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

// The base of every match socket channel: a server message of the channel's family arrives as JSON text.
class SocketChannelHandler {
public:
    virtual ~SocketChannelHandler() = default;
    virtual void HandleResponse(const std::string& response) { (void)response; }
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
