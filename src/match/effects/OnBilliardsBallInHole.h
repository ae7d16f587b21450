#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::Billiards {

// A ball started to fall into a pocket.
class OnBilliardsBallInHole final : public Kavo::EventManager::Simulation::Event<OnBilliardsBallInHole> {
public:
    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
