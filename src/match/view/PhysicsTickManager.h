#pragma once

namespace sim {
class PoolGameManager;
}

namespace match {

// Turns the frame time into whole fixed steps of the table while a shot runs: every client advances the same
// deterministic table only by PHYSICS_TIMESTEP, never by a frame's own length.
class PhysicsTickManager {
public:
    explicit PhysicsTickManager(sim::PoolGameManager& gameManager) : gameManager(gameManager) {}

    // Once per frame with the frame time in seconds. A long frame is caught up in full; the steps owed when the
    // shot ends inside this frame still run; the remainder below one step waits for the next shot.
    void Tick(float deltaTime);
    void Reset();

    float Timer() const { return timer; }

private:
    sim::PoolGameManager& gameManager;
    float timer = 0.0f;
};

} // namespace match
