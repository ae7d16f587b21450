#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::Billiards {

// An offline match ended; `isClient` is whether the local player won (only a win is announced).
class OnBilliardsGameOver final : public Kavo::EventManager::Simulation::Event<OnBilliardsGameOver> {
public:
    bool isClient = false;

    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
