#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::Billiards {

// A ball hit a cushion: a thump that rises steeply with speed and is capped.
class OnBilliardsBallEdgeCollide final : public Kavo::EventManager::Simulation::Event<OnBilliardsBallEdgeCollide> {
public:
    float speed = 0.0f;

    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
