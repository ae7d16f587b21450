#pragma once

#include <cstdint>
#include <vector>

#include "sim/game/PoolGameManager.h"

namespace simtest {

// The physics step as it stood before the speed work, kept only to check the game's step against it: it
// drives a table through the same public state, in the same order, with the straightforward scans.
class ReferenceStep {
public:
    explicit ReferenceStep(sim::PoolGameManager& gm) : gm(gm) {}

    void Update();
    const std::vector<sim::CollisionInfo>& collisions() const { return contacts; }

private:
    const std::vector<sim::PoolBall*>& SortedByX();
    void FindFutureCollisions(sim::F64 dt);
    void ResolveCollisions();
    void ResolveBoundaryCollisions(sim::F64 dt);
    void BounceOffTowardsPoint(sim::F64 dt, sim::PoolBall& ball, sim::F64Vec2 point);
    void PushBallsApart();
    int64_t ClearBand() const;
    void CheckPockets();
    void ResolveHoleGravity(sim::F64 dt);
    bool isNoMovement() const;
    void BallInHandUpdate();

    sim::PoolGameManager& gm;
    std::vector<sim::CollisionInfo> contacts;
    std::vector<sim::PoolBall*> ballsToRemove;
    std::vector<sim::PoolBall*> sorted;
    std::vector<sim::PoolBall*> lastLive;
    std::vector<uint32_t> order;
    std::vector<int64_t> xs;
};

// The free motion of one ball as it stood before the speed work.
void ReferenceBallUpdate(sim::PoolBall& ball, sim::F64 dt);

// The time of impact as it stood before the speed work.
bool ReferenceWillCollide(sim::F64Vec2 pos1, sim::F64Vec2 vel1, sim::F64Vec2 pos2, sim::F64Vec2 vel2, sim::F64 radius,
                          sim::F64 deltaTime, sim::F64Vec2& collisionPoint, sim::F64& collisionTime);

} // namespace simtest
