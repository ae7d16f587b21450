/*
 * Announces the page in view over the socket's "view" event and turns both the acknowledgement and
 * the server's pushes into UpdateViewRoot values, for the caller's callback and for
 * OnUpdateRecived respectively.
 */
#include "net/socket/UpdateViewSocket.h"

#include "base/Log.h"
#include "engine/core/Log.h"
#include "net/socket/ChannelText.h"

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets {

using net::socketio::Json;

UpdateViewSocket::UpdateViewSocket(net::socketio::Socket* m) : manager(m) {}

void UpdateViewSocket::HandleResponse(const std::string& response) {
    // Logged before parsing, so a push that ParseOrThrow rejects still leaves its text in the log.
    engine::Log::Info("[UpdateView] view_update: " + base::Log::Excerpt(response));
    OnUpdateRecived.Raise(net::socket::ParseOrThrow<UpdateViewRoot>(response));
}

void UpdateViewSocket::SendPage(const std::string& page, const pool::json::Json& id,
                                std::function<void(const UpdateViewRoot&)> callback) {
    if (!manager) {
        engine::Log::Warning("[UpdateViewSocket] no socket connection: view page '" +
                             (page.empty() ? std::string("default") : page) + "' (" + pool::json::Dump(id) +
                             ") not sent");
        return;
    }
    // For an empty page and id 5 the one argument is {"page":"default","data":{"id":5}}.
    Json request = {{"page", page.empty() ? "default" : page}, {"data", {{"id", id}}}};
    // The handler captures only the callback, so it needs nothing of this object when the
    // acknowledgement arrives.
    manager->Emit("view", Json::array({std::move(request)}), [callback = std::move(callback)](const Json& args) {
        const std::string text = pool::json::Dump(net::socket::FirstArgument(args));
        UpdateViewRoot root = net::socket::ParseOrThrow<UpdateViewRoot>(text);
        engine::Log::Info("[UpdateView] Ack: " + base::Log::Excerpt(text));
        if (callback) {
            callback(root);
        }
    });
}

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets
