#pragma once

#include "json/Json.h"
#include "sim/state/InterfaceObjects.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <optional>
#include <string>

// The acknowledgement of the queued "match" requests: accepted when `ack` holds and `error` is empty;
// `data.forceRetry` asks for the shot again.
struct MatchPlayAcknowledgement {
    bool ack = false;
    std::string error;
    std::optional<GameSockets::MatchRoot> data;
    POOL_JSON_FIELDS(ack, error, data)
};
