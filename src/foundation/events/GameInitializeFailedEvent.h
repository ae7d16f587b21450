#pragma once

#include "foundation/events/Simulation.h"

#include <string>

namespace Kavo::EventManager {

// Carries why the game could not start; listeners react through OnExecute.
class GameInitializeFailedEvent : public Simulation::Event<GameInitializeFailedEvent> {
public:
    std::string failureReseon;

    void Execute() override {}
    void Cleanup() override {}
};

} // namespace Kavo::EventManager
