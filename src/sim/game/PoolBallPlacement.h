#pragma once

#include "sim/math/F64Vec3.h"

namespace sim {

class PoolGameManager;

// Turns a wished cue ball spot into a legal one: on the cloth, behind the head string on the break, and
// clear of every object ball (nearest free spot on rings around the wish).
class PoolBallPlacement {
public:
    explicit PoolBallPlacement(PoolGameManager& gm) : gm(gm) {}

    // mousePos.x and .y are overwritten with the clamped wish; always true.
    bool TryCueBallNonOverlapping(F64Vec3& mousePos, F64Vec2& newPos);
    // p itself when free, (0, 0) when no ring has a free spot.
    F64Vec2 FindNearestNonOverlapping(F64Vec2 p) const;
    bool IsPositionOverlapping(F64 x, F64 y) const;

private:
    PoolGameManager& gm;
};

} // namespace sim
