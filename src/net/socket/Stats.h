#pragma once

#include "engine/core/Event.h"
#include "net/socket/SocketChannelHandler.h"
#include "net/socket/io/Socket.h"
#include "json/Json.h"

#include <functional>
#include <string>
#include <vector>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets {

// The "stats" side channel: how many players sit at each game table.
class Stats : public GameSockets::SocketChannelHandler {
public:
    struct StatsModel {
        std::string game;
        std::string gameType;
        std::string gameTypeTable;
        int count = 0;
        POOL_JSON_FIELDS(game, gameType, gameTypeTable, count)
    };
    struct StatsRoot {
        bool ack = false;
        std::string error;
        std::optional<std::vector<StatsModel>> data;
        POOL_JSON_FIELDS(ack, error, data)
    };

    explicit Stats(net::socketio::Socket* manager);

    engine::Event<const StatsRoot&> OnStatsReceived;

    // A "stats" push; an unreadable one is logged.
    void HandleResponse(const std::string& response) override;
    void GetStats(std::function<void(const StatsRoot&)> callback);

private:
    net::socketio::Socket* manager;
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets
