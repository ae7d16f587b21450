#pragma once

namespace sim {

class PoolGameManager;

// Returns a dropped cue ball (and a black potted on the break) once the table is still.
class PoolShotCleanup {
public:
    explicit PoolShotCleanup(PoolGameManager& gm) : gm(gm) {}

    void BallInHandUpdate();
    // Every live ball has exactly zero velocity and spin.
    bool isNoMovement() const;

private:
    PoolGameManager& gm;
};

} // namespace sim
