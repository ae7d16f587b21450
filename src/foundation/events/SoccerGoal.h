/*
 * Declares a simulation event that carries one integer and has an empty Cleanup.
 */
#pragma once

#include "foundation/events/Simulation.h"

namespace Kavo::EventManager {

class SoccerGoal : public Simulation::Event<SoccerGoal> {
public:
    int data = 0;

    void Execute() override;
    void Cleanup() override {}
};

} // namespace Kavo::EventManager
