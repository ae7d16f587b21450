#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::Billiards {

// The groups were decided; `isSolid` is whether the local player has the solids.
class OnBilliardsNotice final : public Kavo::EventManager::Simulation::Event<OnBilliardsNotice> {
public:
    bool isSolid = false;

    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
