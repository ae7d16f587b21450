#pragma once

#include "engine/core/Time.h"

#include <cstdint>

namespace app {

// Whole milliseconds of real time (the engine's clock) since it was made.
class Stopwatch {
public:
    Stopwatch() : startNs_(engine::Time::RealtimeNs()) {}
    int64_t ElapsedMilliseconds() const { return (engine::Time::RealtimeNs() - startNs_) / 1000000; }

private:
    int64_t startNs_;
};

} // namespace app
