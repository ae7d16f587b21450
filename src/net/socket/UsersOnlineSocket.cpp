/*
 * Asks the server which users are online and parses two kinds of answer: the acknowledgement goes
 * to the request's own callback, while a push is raised through OnGetUserOnline.
 */
#include "net/socket/UsersOnlineSocket.h"

#include "base/Log.h"
#include "engine/core/Log.h"
#include "net/socket/ChannelText.h"

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets {

using net::socketio::Json;

UsersOnlineSocket::UsersOnlineSocket(net::socketio::Socket* m) : manager(m) {}

void UsersOnlineSocket::HandleResponse(const std::string& response) {
    OnGetUserOnline.Raise(net::socket::ParseOrThrow<UserOnlineRoot>(response));
}

void UsersOnlineSocket::GetUserOnline(const std::vector<std::string>& userids,
                                      std::function<void(const callBackUserOnline&)> callback) {
    Json request = {{"action", "GET_AVAILABILITY"}, {"data", {{"userIds", userids}}}};
    manager->Emit("users", Json::array({std::move(request)}), [callback = std::move(callback)](const Json& args) {
        const std::string text = pool::json::Dump(net::socket::FirstArgument(args));
        // If ParseOrThrow throws here, neither the log line nor the callback is reached; the
        // socket layer catches and logs the exception.
        callBackUserOnline root = net::socket::ParseOrThrow<callBackUserOnline>(text);
        engine::Log::Info("[UsersOnline] Ack: " + base::Log::Excerpt(text));
        if (callback) {
            callback(root);
        }
    });
}

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets
