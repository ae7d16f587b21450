#pragma once

#include <vector>

#include "sim/physics/CollisionInfo.h"

namespace sim {

class PoolBall;
class PoolGameManager;

// Ball contacts, cushions and the separation of overlapping balls.
class PoolPhysicsStep {
public:
    explicit PoolPhysicsStep(PoolGameManager& gm) : gm(gm) {}

    // Sweep and prune over the live balls sorted by x; fills and returns `collisions`.
    std::vector<CollisionInfo>& FindFutureCollisions(F64 dt);
    void ResolveCollisions();
    void ResolveBoundaryCollisions(F64 dt);
    void BounceOffTowardsPoint(F64 dt, PoolBall& ball, F64Vec2 point);
    void PushBallsApart();

    std::vector<CollisionInfo> collisions;

private:
    // The live balls by raw x (stable); refilled on every call.
    const std::vector<PoolBall*>& SortedByX();

    PoolGameManager& gm;
    std::vector<PoolBall*> sorted;
};

} // namespace sim
