#pragma once

#include "base/Result.h"
#include "json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Morvix::MorvixApp::Network::Voice::Janus {

// One message of the Janus JSON API as the server sends it over WebSocket.
struct JanusMessage {
    std::string janus;       // "success", "error", "ack", "event", "hangup", "detached", "timeout", ...
    std::string transaction; // empty for unsolicited messages
    std::uint64_t sessionId = 0;
    std::uint64_t sender = 0;
    std::uint64_t dataId = 0; // "data"."id" of a create or attach reply
    int errorCode = 0;        // "error"."code" of a core error
    std::string errorReason;
    std::optional<pool::json::Json> pluginData; // "plugindata"."data"

    static base::Result<JanusMessage> Parse(std::string_view text);
};

} // namespace Morvix::MorvixApp::Network::Voice::Janus
