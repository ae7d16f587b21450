#pragma once
// What a connection is made with and what its callers hand it: options, states and handler types.

#include "json/Json.h"

#include <climits>
#include <cstddef>
#include <functional>
#include <string>

namespace engine {
class Clock;
}

namespace net::socketio {

using Json = pool::json::Json;

// A handler of an event or of an acknowledgement: the arguments as a JSON array.
using Handler = std::function<void(const Json& args)>;
using AckHandler = std::function<void(const Json& args)>;

struct ManagerOptions {
    bool reconnection = true;
    int reconnectionAttempts = INT_MAX;
    int reconnectionDelayMs = 1000;
    int reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    // Time allowed for one connection attempt, up to the server's open packet.
    int timeoutMs = 20000;
    // The Cookie header for an address ("" for none); asked before every connection attempt.
    std::function<std::string(const std::string& url)> cookieHeader;
    // Extra certificate authorities to trust (PEM file) besides the system's.
    std::string caFile;
    std::size_t maxMessageBytes = 8u << 20;
    // Random values in [0, 1) for the reconnection delays; the system's by default.
    std::function<double()> random;
    // The clock the reconnection delays and acknowledgement time-outs count (not owned); the engine's real-time
    // clock when null. A tool that runs the engine's clock faster than real time gives the system clock here.
    const engine::Clock* clock = nullptr;
    // After the last attempt ("reconnect_failed") keep trying every reconnectionDelayMaxMs until closed.
    bool keepTrying = false;
};

// Like the manager's own state in the reference client, plus the wait between reconnection attempts.
enum class ConnectionState { Closed, Opening, Open, Reconnecting };

} // namespace net::socketio
