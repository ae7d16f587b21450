#pragma once
// A frame loop on a test clock for tests that talk to a real server: network results arrive in real time and are
// taken in by zero-length frames; timers move only when the test advances the clock.

#include "engine/core/Application.h"
#include "engine/core/Clock.h"

#include <chrono>
#include <functional>
#include <thread>

namespace pooltest {

class FrameLoop {
public:
    FrameLoop() : app_(&clock_) {}

    // Runs frames until `done` holds; false when it still does not after `realMs` of real time.
    bool PumpUntil(const std::function<bool()>& done, int realMs = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            app_.Step(0.0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    // Runs frames of `stepSeconds` on the test clock until `done` holds, for the client's own timers (reconnection,
    // acknowledgement time-outs); false when it still does not after `realMs` of real time.
    bool PumpAdvancing(const std::function<bool()>& done, double stepSeconds = 0.02, int realMs = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            app_.Step(stepSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A paced frame's idle time, without a frame; false when `done` still does not hold after `realMs` of real time.
    bool IdleUntil(const std::function<bool()>& done, int realMs = 10000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(realMs);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            app_.IdleUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        }
        return done();
    }

    // One frame that lasted `seconds` on the test clock.
    void Advance(double seconds) { app_.Step(seconds); }

    engine::ManualClock& Clock() { return clock_; }

private:
    engine::ManualClock clock_;
    engine::Application app_;
};

} // namespace pooltest
