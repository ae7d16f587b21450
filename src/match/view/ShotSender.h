#pragma once

#include "engine/core/Event.h"
#include "engine/task/Routine.h"
#include "net/socket/IGameProvider.h"
#include "sim/state/InterfaceObjects.h"

#include <memory>
#include <set>
#include <string>

namespace match {

class IShotSyncService;

// Sends a struck shot through the mode's sync service and acts on its acknowledgement: accepted, the resulting
// match goes on; refused, the player is told (unless the refusal is a planned retry) and, after a pause, the
// local table is resynchronised; a rate limit is retried once first.
class ShotSender {
public:
    explicit ShotSender(IShotSyncService& syncService);
    ~ShotSender();

    void SendShot(const GameSockets::PoolShot& shotData, bool isBot);

    engine::Event<const MatchRootPtr&> OnShotAcknowledged;
    engine::Event<const std::string&> OnShotError;
    engine::Event<> OnHardSyncRequired;

    int RetryCount() const { return _retryCount; }
    // True while a shot numbered above `shotNumber` has been sent and its answer (or failure) has not come back:
    // a state of that number is older than this table's own play.
    bool AwaitsAnswerAbove(int shotNumber) const { return !awaiting_.empty() && *awaiting_.rbegin() > shotNumber; }

private:
    void HandleResponse(const Acknowledgement& response, const GameSockets::PoolShot& shot, bool isBot);
    engine::Routine HandleError(std::string error, bool forceRetry, GameSockets::PoolShot shot, bool isBot);

    IShotSyncService& _syncService;
    int _retryCount = 0;
    std::multiset<int> awaiting_; // numbers of the shots sent and not yet answered
    // Acknowledgements that arrive after this sender is gone (a new set-up) are dropped.
    std::shared_ptr<ShotSender*> self_;
    engine::RoutineRunner routines_; // last: its routines end before the rest goes
};

} // namespace match
