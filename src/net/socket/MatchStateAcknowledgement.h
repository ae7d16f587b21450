#pragma once

#include "json/Json.h"
#include "sim/state/InterfaceObjects.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <optional>

// The acknowledgement of the match-state recall ("RECALL", "RECALL_VIEW"); `data.status` says which remembered
// match it replaces. Its `error` may be any JSON value.
struct MatchStateAcknowledgement {
    bool ack = false;
    pool::json::Json error;
    std::optional<GameSockets::MatchRoot> data;
    POOL_JSON_FIELDS(ack, error, data)
};
