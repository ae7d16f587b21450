#pragma once

#include "engine/core/Object.h"
#include "engine/task/Routine.h"

#include <functional>

namespace engine {
class Behaviour;
}

namespace Zolt::UI::Controller {

// The page library's delayed call.
class Timer {
public:
    using Task = std::function<void()>;

    // The host object of the last call.
    static inline engine::Ref<engine::Behaviour> behaviour;

    // Calls `task` after `delay` seconds of game time, at the earliest on the next frame, on a routine of
    // `_behaviour`; nothing happens when that object is deactivated or destroyed first. The handle stops it early.
    static engine::RoutineHandle Schedule(engine::Behaviour& _behaviour, float delay, Task task);
};

} // namespace Zolt::UI::Controller
