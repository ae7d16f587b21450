#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::Billiards {

// The turn changed, whoever has it.
class OnBilliardsTurnChange final : public Kavo::EventManager::Simulation::Event<OnBilliardsTurnChange> {
public:
    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
