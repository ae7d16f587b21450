#pragma once

#include <cstdint>

namespace engine {

// Frame clocks. Game time and both deltas are fixed for one frame; real time is read live from the Clock.
// Internally every clock counts whole nanoseconds, so waits land on the same frame on every machine.
class Time {
public:
    static float GameTime();          // scaled seconds since start
    static float DeltaTime();         // scaled seconds of this frame
    static float UnscaledTime();      // unscaled seconds since start, fixed for the frame
    static float UnscaledDeltaTime(); // unscaled seconds of this frame
    static double RealtimeSinceStartup();
    static int FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);

    static int64_t GameTimeNs();
    static int64_t UnscaledTimeNs();
    static int64_t RealtimeNs();

    // Frame loop only: starts a frame that lasted `unscaledDeltaNs`.
    static void BeginFrame(int64_t unscaledDeltaNs);
    // Frame loop only: back to frame 0 at time 0 with real time counted from now.
    static void Reset();
};

} // namespace engine
