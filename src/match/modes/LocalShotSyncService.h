#pragma once

#include "engine/task/Routine.h"
#include "match/modes/IShotSyncService.h"

#include <cstdint>

namespace sim {
class PoolGameManager;
}

namespace match {

class IPoolGameView;

// Offline and training: the local referee. A shot is answered, once it has come to rest on the local table,
// with a new match built from the table on top of the previous one, in the form the server answers in.
class LocalShotSyncService final : public IShotSyncService {
public:
    LocalShotSyncService(sim::PoolGameManager& gameManager, IPoolGameView& gameView, MatchRootPtr gameState);

    void SendShot(const GameSockets::PoolShot& shot, AckCallback callback, bool isBotMove) override;
    // The current local match, marked FINISHED once the turn player's time (turn plus remaining extra time) ran out.
    void RequestState(MatchRootCallback callback) override;

    const MatchRootPtr& GameState() const { return gameState; }

    static constexpr const char* kMoveIsNotValid = "err_game_match_moveIsNotValid";

private:
    engine::Routine AnswerShot(GameSockets::PoolShot shot, AckCallback callback);
    MatchRootPtr CreateMockMatchRoot() const;
    float RemainingExtraTime(int playerIndex) const;

    sim::PoolGameManager& gameManager;
    IPoolGameView& gameView;
    MatchRootPtr gameState;
    engine::RoutineRunner routines; // last: its routines end before the rest goes
};

} // namespace match
