#include "match/modes/OnlineShotSyncService.h"

namespace match {

void OnlineShotSyncService::SendShot(const GameSockets::PoolShot& shot, AckCallback callback, bool isBotMove) {
    // The callback carries the outcome; the task only reports failures of its own.
    engine::Task<void> sent = isBotMove ? gameProvider.SendBotMoveWithTimeout(shot, std::move(callback))
                                        : gameProvider.SendMoveWithTimeout(shot, std::move(callback));
    sent.Forget();
}

void OnlineShotSyncService::RequestState(MatchRootCallback callback) {
    gameProvider.RequestMatchState(std::move(callback), std::string()).Forget();
}

} // namespace match
