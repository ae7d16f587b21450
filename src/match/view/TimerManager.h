#pragma once

namespace sim {
class PoolGameManager;
}

namespace match {

class GameplayModel;

// When to ask the server for the match state: every 3 s of the opponent's turn without news (not against the
// bot), once 5 s after the local green bar emptied, and every 5 s once the red bar is empty too.
class TimerManager {
public:
    // Once per frame; true starts a state fetch.
    bool ShouldRequestState(bool myTurn, const sim::PoolGameManager& gameManager, const GameplayModel& gameplayModel);
    void Reset();
    void ResetWaitTimer() { waitTimer = 0; }
    void ResetTimeoutFlag() { getTimeoutIn5Second = false; }

    float WaitTimer() const { return waitTimer; }

private:
    float waitTimer = 0;
    bool getTimeoutIn5Second = false;
};

} // namespace match
