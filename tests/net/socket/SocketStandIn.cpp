/*
 * Drives the test server's control routes over blocking HTTP calls. Session creation, heartbeat
 * settings and the filtered log all pass through Get or Post, which add the route prefix, demand
 * status 200 and parse the answer as JSON. A refused request or unreadable text becomes a
 * std::runtime_error that names the route, so a test stops there instead of working on with empty
 * data.
 */
#include "SocketStandIn.h"

#include <stdexcept>

namespace pooltest {
namespace {

pool::json::Json ParseAnswer(const std::string& route, const std::string& text) {
    auto parsed = pool::json::ParseJson(text);
    if (!parsed.Ok()) {
        throw std::runtime_error("stand-in: unreadable answer from " + route);
    }
    return parsed.Value();
}

} // namespace

pool::json::Json SocketStandIn::Get(const std::string& route) {
    std::string out;
    if (server_.Http("GET", "/__test/socket/" + route, "", &out) != 200) {
        throw std::runtime_error("stand-in: GET " + route + " failed: " + out);
    }
    return ParseAnswer(route, out);
}

pool::json::Json SocketStandIn::Post(const std::string& route, const pool::json::Json& body) {
    std::string out;
    if (server_.Http("POST", "/__test/socket/" + route, pool::json::Dump(body), &out) != 200) {
        throw std::runtime_error("stand-in: POST " + route + " failed: " + out);
    }
    return ParseAnswer(route, out);
}

std::string SocketStandIn::NewSession(const std::string& userId) {
    return Post("session", {{"userId", userId}})["cookie"].get<std::string>();
}

void SocketStandIn::SetHeartbeat(int pingIntervalMs, int pingTimeoutMs) {
    Post("config", {{"pingInterval", pingIntervalMs}, {"pingTimeout", pingTimeoutMs}});
}

// Keeps the log's order. An empty event name accepts all records of the type, and a missing field
// is compared as an empty string.
std::vector<pool::json::Json> SocketStandIn::Records(const std::string& type, const std::string& event) {
    std::vector<pool::json::Json> out;
    for (const auto& r : Log()) {
        if (r.value("type", "") == type && (event.empty() || r.value("event", "") == event)) {
            out.push_back(r);
        }
    }
    return out;
}

} // namespace pooltest
