#pragma once
// Starts the stand-in game server (node, tests/server) on 127.0.0.1 with a free port for one test, and talks to its
// control routes.

#include "json/Json.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pooltest {

class StandInServer {
public:
    // `args` go to the launcher (e.g. "--ping-interval", "300").
    explicit StandInServer(std::vector<std::string> args = {});
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    std::uint16_t Port() const { return port_; }
    std::string BaseUrl() const;   // "http://127.0.0.1:PORT/"
    std::string SocketUrl() const; // BaseUrl() + "v1/socket/"

    // A new session for `userId`; the Cookie header that carries it.
    std::string NewSession(const std::string& userId);

    pool::json::Json Get(const std::string& path);
    pool::json::Json Post(const std::string& path, const pool::json::Json& body = pool::json::Json::object());
    // The socket half's record of what it received.
    pool::json::Json Log() { return Get("/__socket/log"); }
    // Only the records of one type ("event", "connection", ...), and of one event name when given.
    std::vector<pool::json::Json> Records(const std::string& type, const std::string& event = {});

    // Stops the process now (the port is free afterwards).
    void Kill();

private:
    int pid_ = -1;
    std::uint16_t port_ = 0;
};

// A port nothing listens on (bound once, then released).
std::uint16_t UnusedPort();

} // namespace pooltest
