#include "sim/physics/PoolShotCleanup.h"

#include <algorithm>

#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

namespace sim {

namespace {

void Erase(std::vector<PoolBall*>& list, PoolBall* ball) {
    list.erase(std::remove(list.begin(), list.end(), ball), list.end());
}

// Back on the table at `position`, at the end of the live list.
void ReturnToTable(PoolGameManager& gm, PoolBall* ball, F64Vec3 position) {
    ball->Position = position;
    ball->IsPocketed = false;
    ball->onHole = false;
    Erase(gm.ballsInRack, ball);
    if (std::find(gm.balls.begin(), gm.balls.end(), ball) == gm.balls.end()) {
        gm.balls.push_back(ball);
    }
}

} // namespace

bool PoolShotCleanup::isNoMovement() const {
    return std::all_of(gm.balls.begin(), gm.balls.end(), [](const PoolBall* b) {
        return b->Velocity == F64Vec3() && b->RotationSpeed == F64Vec3();
    });
}

void PoolShotCleanup::BallInHandUpdate() {
    if (!isNoMovement()) {
        return;
    }
    if (gm.cueBall != nullptr && gm.cueBall->IsPocketed) {
        ReturnToTable(gm, gm.cueBall, F64Vec3());
    }
    if (gm.ball8 != nullptr && gm.ball8->IsPocketed && gm.shotNumber == 0) {
        // black potted on the break: back to the foot spot; it stays in allPocketedBalls
        ReturnToTable(gm, gm.ball8, F64Vec3(PoolConstants::RACK_X_OFFSET, F64(), F64()));
        Erase(gm.turnPocketedBalls, gm.ball8);
    }
}

} // namespace sim
