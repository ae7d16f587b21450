#include "match/view/PhysicsTickManager.h"

#include "engine/core/Log.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

namespace match {

namespace {
// The step as a float: raw 0x28F5C28 x 2^-32, just under 0.01.
const float kStep = sim::PoolConstants::PHYSICS_TIMESTEP.Float();
} // namespace

void PhysicsTickManager::Tick(float deltaTime) {
    if (!gameManager.onShot) {
        return;
    }
    timer += deltaTime;
    while (timer > kStep) {
        timer -= kStep;
        gameManager.Update();
    }
}

void PhysicsTickManager::Reset() {
    timer = 0.0f;
    engine::Log::Info("🔄 PhysicsTickManager Reset");
}

} // namespace match
