#pragma once

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <memory>

namespace engine {

// Owns the frame loop. One frame runs, in this order:
//   1. clocks advance (Time), 2. InputPoll then AfterInput (the media half polls input there), then the web
//      requests' transfers, 3. scene operations, 4. Start of behaviours waiting to start, then Update of every
//      started behaviour,
//   5. work posted from other threads and continuations of tasks, then waits (delays, next frame, wait-until) and
//      routines, 6. tweens, 7. LateUpdate, 8. delayed destroys, 9. end-of-frame waits, 10. Draw,
//   11. memory of objects destroyed during the frame is freed.
// Tests construct it with a ManualClock and call Step(delta) to run frames of exact length.
class Application {
public:
    // With a test clock, Step(delta) advances that clock; without one the system clock is used.
    explicit Application(ManualClock* testClock = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The running application, or null.
    static Application* Current();

    // Runs one frame that lasted `deltaSeconds` (the test clock moves by as much first).
    void Step(double deltaSeconds);
    // Runs one frame measured on the clock (at most a third of a second).
    void Step();
    // Runs frames at the target frame rate until Quit; returns the exit code.
    int Run();
    // The rest of a frame's time, up to `deadline`: what the I/O threads hand over meanwhile (socket packets,
    // acknowledgements) is taken in as it comes, as the next frame's first work would, instead of a frame later.
    void IdleUntil(std::chrono::steady_clock::time_point deadline);
    void Quit(int exitCode = 0);
    bool QuitRequested() const { return quit_; }

    static void SetTargetFrameRate(int framesPerSecond);
    static int TargetFrameRate();

    // Hooks for the media half.
    Event<> InputPoll;
    Event<> AfterInput;
    Event<> Draw;
    // Raised once when the application starts to shut down.
    Event<> Quitting;

private:
    void RunFrame(int64_t deltaNs);

    ManualClock* testClock_;
    std::unique_ptr<ScopedClock> clockScope_;
    int64_t lastFrameNs_ = 0;
    bool quit_ = false;
    bool quittingRaised_ = false;
    int exitCode_ = 0;
};

} // namespace engine
