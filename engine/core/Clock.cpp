/*
 * Holds the process-wide current clock in an atomic pointer and reads real time from the standard
 * clocks.
 */
#include "engine/core/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {
namespace {
SystemClock systemClock;
std::atomic<const Clock*> current{&systemClock};
} // namespace

const Clock& Clock::Current() { return *current.load(std::memory_order_acquire); }

// The release pairs with the acquire in Current: a thread that sees the new pointer also sees the
// clock fully constructed.
void Clock::SetCurrent(const Clock* clock) { current.store(clock ? clock : &systemClock, std::memory_order_release); }

// Counts from an arbitrary epoch, so only differences between readings mean anything.
int64_t SystemClock::MonotonicNs() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t SystemClock::UtcUnixMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace engine
