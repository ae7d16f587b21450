/*
 * Sends a shot through the sync service and turns the answer into events: an accepted shot raises
 * OnShotAcknowledged, while a refused or unreadable one runs a routine that shows a message,
 * waits, and then resends or asks for a hard sync. A shot number stays in awaiting_ from the send
 * until its answer arrives.
 */
#include "match/view/ShotSender.h"

#include "engine/core/Log.h"
#include "match/modes/IShotSyncService.h"
#include "net/socket/SocketAcknowledgements.h"

#include <cctype>

namespace match {

namespace {

bool EqualsOrdinalIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

ShotSender::ShotSender(IShotSyncService& syncService)
    : _syncService(syncService), self_(std::make_shared<ShotSender*>(this)) {}

// Callbacks still held by the service keep a weak reference to this pointer; clearing it makes a
// late answer do nothing, even if a callback has the pointer locked at that moment.
ShotSender::~ShotSender() { *self_ = nullptr; }

void ShotSender::SendShot(const GameSockets::PoolShot& shotData, bool isBot) {
    std::weak_ptr<ShotSender*> self = self_;
    awaiting_.insert(shotData.shotNumber);
    _syncService.SendShot(
        shotData,
        [self, shotData, isBot](const Acknowledgement& response) {
            auto alive = self.lock();
            if (alive && *alive) {
                ShotSender& sender = **alive;
                // The number is removed before the answer is handled, so listeners no longer see
                // the shot as awaited; a resend adds it again.
                if (auto at = sender.awaiting_.find(shotData.shotNumber); at != sender.awaiting_.end()) {
                    sender.awaiting_.erase(at);
                }
                sender.HandleResponse(response, shotData, isBot);
            }
        },
        isBot);
}

void ShotSender::HandleResponse(const Acknowledgement& response, const GameSockets::PoolShot& shot, bool isBot) {
    if (response.is_null()) {
        // The transport failed on its own: the turn clock's state requests and the match events recover.
        return;
    }
    auto ack = pool::json::Read<GameSockets::MatchPlayAcknowledgement>(response);
    if (!ack.Ok()) {
        engine::Log::Error("[ShotSender] Unreadable acknowledgement: " + ack.GetError().Text());
        routines_.Start(HandleError(std::string(), false, shot, isBot));
        return;
    }
    GameSockets::MatchPlayAcknowledgement& a = ack.Value();
    if (a.ack && a.error.empty()) {
        // An accepted shot gives back the single rate-limit retry.
        _retryCount = 0;
        // Listeners get null when the acknowledgement carries no state.
        OnShotAcknowledged.Raise(a.data ? std::make_shared<GameSockets::MatchRoot>(std::move(*a.data)) : nullptr);
        return;
    }
    const bool forceRetry = a.data && a.data->forceRetry;
    routines_.Start(HandleError(a.error, forceRetry, shot, isBot));
}

// The parameters are taken by value because the routine outlives the call that started it.
engine::Routine ShotSender::HandleError(std::string error, bool forceRetry, GameSockets::PoolShot shot, bool isBot) {
    engine::Log::Error("[ShotSender] Error: " + error);
    if (EqualsOrdinalIgnoreCase(error, "err_socket_match_rateLimitExceeded")) {
        OnShotError.Raise("Rate Limit - Retrying...");
        co_await engine::WaitForSeconds(1.5f);
        // With the count at 0 the same shot goes out again after 1.5 seconds; with it at 1 a hard
        // sync is requested instead.
        if (_retryCount == 0) {
            _retryCount = 1;
            SendShot(shot, isBot);
        } else {
            OnHardSyncRequired.Raise();
        }
        co_return;
    }
    if (EqualsOrdinalIgnoreCase(error, "err_socket_match_userIsNotOnMatch")) {
        OnShotError.Raise("User not on match");
    } else if (EqualsOrdinalIgnoreCase(error, "err_game_match_moveIsNotValid")) {
        // forceRetry only silences the message; the hard sync still follows one second later.
        if (!forceRetry) {
            OnShotError.Raise("Invalid Move");
        }
    } else if (!forceRetry) {
        OnShotError.Raise("Unkonwn Error");
    }
    co_await engine::WaitForSeconds(1.0f);
    OnHardSyncRequired.Raise();
}

} // namespace match
