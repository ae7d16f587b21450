#pragma once

#include <cstdint>
#include <vector>

#include "sim/math/F64.h"
#include "sim/math/F64Vec3.h"

namespace sim {

class PoolBall;
class PoolGameManager;

// Capture into pockets and the pull of captured balls.
class PoolPocketing {
public:
    explicit PoolPocketing(PoolGameManager& gm) : gm(gm) { _ballsToRemove.reserve(16); }

    void CheckPockets();
    void ResolveHoleGravity(F64 dt);

private:
    int64_t ClearBand() const;

    PoolGameManager& gm;
    std::vector<PoolBall*> _ballsToRemove;
    // ClearBand() of these pockets: a function of the pocket list alone, worked out again when it differs
    std::vector<F64Vec3> bandPockets;
    int64_t clearBand = 0;
    bool bandKnown = false;
};

} // namespace sim
