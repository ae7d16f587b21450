#pragma once
// Acknowledgement payloads of the match socket's requests. The socket client nests the server-time and
// interaction records (MorvixSocket::MorvixServerTime, MorvixSocket::InteractAcknowledgement).

#include "foundation/models/UserConsumable.h"
#include "json/Json.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The acknowledgement of "time": the server's current date and time as text.
struct MorvixServerTime {
    bool ack = false;
    std::string error;
    std::string data;
    POOL_JSON_FIELDS(ack, error, data)

    MorvixServerTime() = default;
    MorvixServerTime(bool ack_, std::string error_, std::string data_)
        : ack(ack_), error(std::move(error_)), data(std::move(data_)) {}
};

struct InteractAcknowledgementData {
    std::string action;
    std::optional<std::vector<Tavrin::Network::Api::UserConsumable>> consumables;
    std::optional<GameSockets::PlayerMatchObjectives> matchObjectives;
    POOL_JSON_FIELDS(action, consumables, matchObjectives)
};

// The acknowledgement of "INTERACT" (emotes and quick sentences).
struct InteractAcknowledgement {
    bool ack = false;
    std::string error;
    std::optional<InteractAcknowledgementData> data;
    POOL_JSON_FIELDS(ack, error, data)
};

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

// The acknowledgement of a queued "match" request: accepted when `ack` is true and `error` empty.
struct MatchPlayAcknowledgement {
    bool ack = false;
    std::string error;
    std::optional<MatchRoot> data;
    POOL_JSON_FIELDS(ack, error, data)
};

// The acknowledgement of the match-state recall ("RECALL", "RECALL_VIEW"); `data.status` says which remembered
// match it replaces. Its `error` may be any JSON value.
struct MatchStateAcknowledgement {
    bool ack = false;
    pool::json::Json error;
    std::optional<MatchRoot> data;
    POOL_JSON_FIELDS(ack, error, data)
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
