#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::Billiards {

// The cue struck the cue ball; `power` is the shot's speed.
class OnBilliardsBallWoodCollide final : public Kavo::EventManager::Simulation::Event<OnBilliardsBallWoodCollide> {
public:
    float power = 0.0f;

    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
