#pragma once

#include <cstdint>
#include <vector>

#include "sim/math/F64Vec3.h"
#include "sim/physics/CollisionInfo.h"

namespace sim {

class PoolBall;
class PoolGameManager;

// Ball contacts, cushions and the separation of overlapping balls.
class PoolPhysicsStep {
public:
    explicit PoolPhysicsStep(PoolGameManager& gm) : gm(gm) {}

    // Sweep and prune over the live balls sorted by x; fills and returns `collisions`, in the order their
    // ball events are due (raised by the caller: the search reads only its own rows, no handler can change
    // what it finds).
    std::vector<CollisionInfo>& FindFutureCollisions(F64 dt);
    void ResolveCollisions();
    void ResolveBoundaryCollisions(F64 dt);
    void BounceOffTowardsPoint(F64 dt, PoolBall& ball, F64Vec2 point);
    void PushBallsApart();

    std::vector<CollisionInfo> collisions;

private:
    // What the pair sweeps read of a live ball, in one compact row.
    struct Hot {
        int64_t x, y, z, vx, vy;
        PoolBall* ball;
        uint32_t index; // in the live list
        bool onHole;
    };

    // `hot` = the live balls by raw x (stable), refreshed on every call: the velocities when asked (for the
    // contact search), z otherwise (for the separation).
    template <bool kVelocities> void SortByX();
    // The pair loops, told whether any row is on a hole (a row on a hole takes part in no pair).
    template <bool kHoles> void FindContacts(F64 dt);
    template <bool kHoles> size_t FirstTouchingRow() const;
    // The scan of the rails for one ball (the candidates of the standard grid when `standardScan`).
    [[gnu::noinline]] void ScanCushions(F64 dt, PoolBall& ball, bool standardScan, uint64_t gridCandidates);
    // The separation's test of a pair (d = b - a, its square when not plainly apart).
    static bool Touching(const Hot& a, const Hot& b, F64Vec3& d, int64_t& square);

    PoolGameManager& gm;
    std::vector<Hot> hot;
    bool anyOnHole = false; // among the rows, as of the last re-sort
    int gridServes = -1; // whether the standard cushion grid serves this table's rails; -1 until asked
};

} // namespace sim
