/*
 * An event with no work of its own: executing it serves only to raise OnExecute.
 */
#pragma once

#include "foundation/events/Simulation.h"

namespace Kavo::EventManager {

class EnablePlayerInput : public Simulation::Event<EnablePlayerInput> {
public:
    void Execute() override {}
    void Cleanup() override {}
};

} // namespace Kavo::EventManager
