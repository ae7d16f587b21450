#pragma once
// The local game server (server/) for socket tests, with its socket half's control routes.

#include "StandInServer.h"
#include "json/Json.h"

#include <string>
#include <vector>

namespace pooltest {

class SocketStandIn {
public:
    SocketStandIn() = default;

    pool::testing::StandInServer& Server() { return server_; }
    std::string SocketUrl() const { return server_.BaseUrl() + "v1/socket/"; }

    // A new session for `userId`: the Cookie header that carries it.
    std::string NewSession(const std::string& userId);
    // The heartbeat of connections made from now on.
    void SetHeartbeat(int pingIntervalMs, int pingTimeoutMs);

    pool::json::Json Get(const std::string& route);
    pool::json::Json Post(const std::string& route, const pool::json::Json& body = pool::json::Json::object());
    // What the socket half recorded; only one type ("event", "connection", ...) and event name when given.
    pool::json::Json Log() { return Get("log"); }
    std::vector<pool::json::Json> Records(const std::string& type, const std::string& event = {});

private:
    pool::testing::StandInServer server_;
};

} // namespace pooltest
