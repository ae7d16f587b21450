#pragma once

#include <functional>

namespace engine {
class Behaviour;
}

namespace foundation {

class Timer {
public:
    // Calls `task` after `delay` seconds of scaled game time, at the earliest on the next frame, on a routine of
    // `behaviour`: dropped when that object is deactivated or destroyed first.
    static void Schedule(engine::Behaviour& behaviour, float delay, std::function<void()> task);
};

} // namespace foundation
