#pragma once

#include "foundation/events/Simulation.h"

namespace Morvix::Events::MainMenu {

// The turn clock's tick sound: on while the local player's turn runs in red extra time, off when it leaves it.
class OnGamesRedTimer final : public Kavo::EventManager::Simulation::Event<OnGamesRedTimer> {
public:
    bool active = false;

    void Execute() override;
    void Cleanup() override { active = false; }
};

} // namespace Morvix::Events::MainMenu
