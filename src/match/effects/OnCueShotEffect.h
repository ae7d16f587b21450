#pragma once

#include "foundation/events/Simulation.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <string>

namespace Morvix::Events::Billiards {

// A cue shot effect's trail: plays `effectId` + "_Trail" under `trailParent`.
class OnCueShotEffect final : public Kavo::EventManager::Simulation::Event<OnCueShotEffect> {
public:
    std::string effectId;
    engine::Ref<engine::Transform> trailParent;

    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
