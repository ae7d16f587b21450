#pragma once

#include "engine/core/Event.h"
#include "engine/task/Routine.h"
#include "engine/task/Task.h"
#include "net/socket/IGameProvider.h"

#include <memory>
#include <string>

namespace sim {
class PoolGameManager;
}

namespace match {

class IPoolGameView;
class IShotSyncService;
class ShotSender;

// Brings the local table into line with an authoritative match by shot number: equal is in sync, the server
// one shot ahead replays its last move first, any other difference loads the server's state at once. Also asks
// for the state on demand and sorts the replies (finished matches end the match, timed-out turns are ignored).
class GameSyncModule {
public:
    GameSyncModule(sim::PoolGameManager& gameManager, IShotSyncService& shotSyncService, IPoolGameView& view);
    ~GameSyncModule();

    // Completes once the request is handed over, not when the reply comes.
    engine::Task<void> RequestStateAsync();
    void HandleStateResponse(MatchRootPtr root);
    // Starts the reconciliation and returns at once; it waits on the frame loop until no shot runs.
    void ApplyMatchState(MatchRootPtr root);
    // The sender of this table's shots: a state older than a shot still awaiting its answer leaves the table alone.
    void FollowSentShots(const ShotSender* sender) { sentShots_ = sender; }

    engine::Event<const MatchRootPtr&> OnStateSynced;
    engine::Event<const MatchRootPtr&> OnMatchEnded;
    engine::Event<const std::string&> OnSyncError;

private:
    engine::Routine Apply(MatchRootPtr root);
    engine::Routine PerformCatchUpShot(MatchRootPtr root);
    bool PlayedAnotherShot(const GameSockets::MatchRoot& root) const;
    bool Outdated(int serverShot) const;

    sim::PoolGameManager& _gameManager;
    IPoolGameView& _gameView;
    IShotSyncService& _shotSyncService;
    const ShotSender* sentShots_ = nullptr;
    int newestServerShot_ = -1; // the highest shot number of the states handed in so far
    // Replies that arrive after this module is gone (a new set-up) are dropped.
    std::shared_ptr<GameSyncModule*> self_;
    engine::RoutineRunner routines_; // last: its routines end before the rest goes
};

} // namespace match
