#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::Billiards {

// The match view set up a match.
class OnBilliardsGameBegin final : public Kavo::EventManager::Simulation::Event<OnBilliardsGameBegin> {
public:
    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
