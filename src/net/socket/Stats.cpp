/*
 * Reads player statistics, either pushed by the server or requested. HandleResponse raises a
 * pushed message to the OnStatsReceived listeners, while the reply to GetStats goes only to that
 * call's callback.
 */
#include "net/socket/Stats.h"

#include "base/Log.h"
#include "engine/core/Log.h"
#include "net/socket/ChannelText.h"

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets {

using net::socketio::Json;

Stats::Stats(net::socketio::Socket* m) : manager(m) {}

void Stats::HandleResponse(const std::string& response) {
    StatsRoot root;
    try {
        root = net::socket::ParseOrThrow<StatsRoot>(response);
    } catch (const std::exception& e) {
        engine::Log::Error("[Stats] Unreadable stats: " + base::Log::Excerpt(response) + " (" + e.what() + ")");
        // Returning here keeps listeners from getting a root that was never filled.
        return;
    }
    OnStatsReceived.Raise(root);
}

void Stats::GetStats(std::function<void(const StatsRoot&)> callback) {
    Json request = {{"action", ""}, {"data", {{"userIds", ""}}}};
    manager->Emit("stats", Json::array({std::move(request)}), [callback = std::move(callback)](const Json& args) {
        const std::string text = pool::json::Dump(net::socket::FirstArgument(args));
        // An unreadable reply throws here, so it reaches neither the log line below nor the
        // callback.
        StatsRoot root = net::socket::ParseOrThrow<StatsRoot>(text);
        engine::Log::Info("[Stats] Ack: " + base::Log::Excerpt(text));
        if (callback) {
            callback(root);
        }
    });
}

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets
