#pragma once

#include "match/modes/IShotSyncService.h"

namespace match {

// Online: shots and state requests go to the server through the game provider.
class OnlineShotSyncService final : public IShotSyncService {
public:
    explicit OnlineShotSyncService(IGameProvider& gameProvider) : gameProvider(gameProvider) {}

    void SendShot(const GameSockets::PoolShot& shot, AckCallback callback, bool isBotMove) override;
    void RequestState(MatchRootCallback callback) override;

private:
    IGameProvider& gameProvider;
};

} // namespace match
