#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::Billiards {

// A pocketed ball starts (true) or ends (false) its roll along the rack.
class OnBilliardsBallRollinBasket final : public Kavo::EventManager::Simulation::Event<OnBilliardsBallRollinBasket> {
public:
    bool isRolling = false;

    void Execute() override;
    void Cleanup() override;
};

} // namespace Morvix::Events::Billiards
