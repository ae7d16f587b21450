/*
 * Stands in for the network game provider when a match is played locally. Leave and server-time
 * requests call back immediately, while moves, interactions, broadcasts and state requests fail as
 * not implemented. CheckAck does real work: it turns an acknowledgement dictionary into a verdict,
 * an error text and an optional match state.
 */
#include "match/offline/OfflineGameProvider.h"

#include "engine/core/DateTime.h"
#include "engine/core/Errors.h"
#include "net/socket/Match.h"
#include "net/socket/MorvixExtensions.h"
#include "net/socket/SocketAcknowledgements.h"
#include "net/socket/UpdateViewSocket.h"

namespace match {

namespace {

// Delivers the failure inside the returned task, so it surfaces when the task is awaited; the void
// operations throw straight from the call instead.
engine::Task<void> NotImplemented() {
    return engine::FromException(std::make_exception_ptr(engine::NotImplementedException()));
}

} // namespace

OfflineGameProvider::OfflineGameProvider() : match_(std::make_shared<GameSockets::Match>()) {}

void OfflineGameProvider::SendLeaveRequest(AckCallback callback) {
    if (callback) {
        callback(Acknowledgement());
    }
}

void OfflineGameProvider::SendReadyRequest(const std::string&, const std::string&, const std::string&, AckCallback) {
    throw engine::NotImplementedException();
}

engine::Task<void> OfflineGameProvider::SendMoveWithTimeout(const GameSockets::PoolShot&, AckCallback) {
    return NotImplemented();
}

engine::Task<void> OfflineGameProvider::SendBotMoveWithTimeout(const GameSockets::PoolShot&, AckCallback) {
    return NotImplemented();
}

engine::Task<void> OfflineGameProvider::InteractWithTimeout(const std::string&, const std::string&,
                                                            std::function<void(const InteractAcknowledgement*)>) {
    return NotImplemented();
}

void OfflineGameProvider::SendBroadcast(const GameSockets::CastRoot&) { throw engine::NotImplementedException(); }

engine::Task<void> OfflineGameProvider::RequestMatchState(MatchRootCallback, const std::string&) {
    return NotImplemented();
}

bool OfflineGameProvider::CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData,
                                   bool& forceRetry) {
    // Outputs are reset first, so an unreadable acknowledgement never leaves values from an
    // earlier check.
    forceRetry = false;
    matchData = nullptr;
    auto ack = pool::json::Read<GameSockets::MatchPlayAcknowledgement>(data);
    if (!ack.Ok()) {
        error = "unreadable acknowledgement: " + ack.GetError().Text();
        return false;
    }
    GameSockets::MatchPlayAcknowledgement& a = ack.Value();
    error = a.error;
    // Data is handed over even when the move is refused, so the caller can restore the table from
    // it. The retry flag is read before the state is moved out.
    if (a.data) {
        forceRetry = a.data->forceRetry;
        matchData = std::make_shared<GameSockets::MatchRoot>(std::move(*a.data));
    }
    return a.ack && a.error.empty();
}

bool OfflineGameProvider::CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData) {
    bool forceRetry = false;
    return CheckAck(data, error, matchData, forceRetry);
}

void OfflineGameProvider::GetServerTime(std::function<void(const MorvixServerTime&)> callback) {
    if (callback) {
        callback(MorvixServerTime(true, std::string(),
                                  engine::DateTime::FromUnixMs(MorvixExtensions::UTCNowWithOffset()).ToRoundTrip()));
    }
}

} // namespace match
