#pragma once

#include "engine/task/Routine.h"

#include <functional>

namespace engine {
class Behaviour;
}

namespace Scroll {

// The scroll-snap library's own delayed call: the same as the foundation's.
class Timer {
public:
    // Calls `task` after `delay` seconds of game time, at the earliest on the next frame; dropped when
    // `behaviour` is deactivated or destroyed first.
    static engine::RoutineHandle Schedule(engine::Behaviour& behaviour, float delay, std::function<void()> task);
};

} // namespace Scroll
