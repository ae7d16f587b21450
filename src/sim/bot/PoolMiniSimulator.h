#pragma once

#include <vector>

#include "sim/math/F64Vec2.h"
#include "sim/math/F64Vec3.h"
#include "sim/math/F64Vec4.h"

namespace sim {

class PoolBall;
class PoolGameManager;

// A cheap stand-in for the physics step that confirms a planned shot: no spin, one rolling deceleration,
// contacts by overlap at the end of a step, equal-mass exchanges along the line of centres, cushions with a
// fixed loss, a ball pocketed as soon as its centre is inside a pocket. It copies the table and never
// touches the real balls; build one per SimulateShot (a second call continues from where the first ended).
class PoolMiniSimulator {
public:
    class SimBall {
    public:
        explicit SimBall(const PoolBall& ball);
        int Id = 0;
        F64Vec2 Position;
        F64Vec2 Velocity;
        bool IsPocketed = false;
        bool OnHole = false;
        F64 Radius;
    };

    struct SimResult {
        bool HitTargetBall = false;
        int FirstBallHitId = -1;
        bool CueBallScratched = false;
        std::vector<int> PocketedBallIds; // in pocketing order
    };

    explicit PoolMiniSimulator(const PoolGameManager& gm);

    SimResult SimulateShot(F64Vec2 cueVelocity, int targetBallId, int maxSteps);

    std::vector<SimBall> balls;
    std::vector<F64Vec4> rails;
    std::vector<F64Vec3> pockets;

private:
    // Each cushion segment's bounding box grown by a margin well beyond the contact distance: a ball outside
    // it cannot touch the segment, so the exact distance test is skipped without changing any result.
    struct RailBox {
        F64 minX, minY, maxX, maxY;
    };
    std::vector<RailBox> railBoxes;
};

} // namespace sim
