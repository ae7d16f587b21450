#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::Billiards {

// A ball hit another ball (or a pocketed ball ended its roll in the rack, at speed 0.5): a click louder with speed,
// pitch varied; skipped entirely while the sound switch is off.
class OnBilliardsBallCollide final : public Kavo::EventManager::Simulation::Event<OnBilliardsBallCollide> {
public:
    float speed = 1.0f;

    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
