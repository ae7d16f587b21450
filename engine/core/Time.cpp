/*
 * Counts frame time as whole nanoseconds in one shared state and converts to seconds only when a
 * value is read. BeginFrame is the one place where the scaled and unscaled totals advance, so
 * readings agree for the whole frame. Real time bypasses that state except for the start mark,
 * which Reset takes from the Clock.
 */
#include "engine/core/Time.h"

#include "base/StaticResets.h"
#include "engine/core/Clock.h"

#include <cmath>

namespace engine {
namespace {
struct TimeState {
    int frame = 0;
    int64_t scaledNs = 0;
    int64_t unscaledNs = 0;
    int64_t deltaScaledNs = 0;
    int64_t deltaUnscaledNs = 0;
    float scale = 1.0f;
    int64_t startMonotonicNs = 0;
};
TimeState state;

// Multiplies in double and narrows to float last, so rounding affects only the returned value and
// never builds up in the stored totals.
float Seconds(int64_t ns) { return static_cast<float>(static_cast<double>(ns) * 1e-9); }
} // namespace

float Time::GameTime() { return Seconds(state.scaledNs); }
float Time::DeltaTime() { return Seconds(state.deltaScaledNs); }
float Time::UnscaledTime() { return Seconds(state.unscaledNs); }
float Time::UnscaledDeltaTime() { return Seconds(state.deltaUnscaledNs); }
double Time::RealtimeSinceStartup() { return static_cast<double>(RealtimeNs()) * 1e-9; }
int Time::FrameCount() { return state.frame; }
float Time::TimeScale() { return state.scale; }
// A negative or NaN scale becomes 0, so game time can stand still but not run backwards. The new
// scale first counts in the next BeginFrame; the current frame's delta stays as it is.
void Time::SetTimeScale(float scale) { state.scale = scale < 0.0f || std::isnan(scale) ? 0.0f : scale; }
int64_t Time::GameTimeNs() { return state.scaledNs; }
int64_t Time::UnscaledTimeNs() { return state.unscaledNs; }
int64_t Time::RealtimeNs() { return Clock::Current().MonotonicNs() - state.startMonotonicNs; }

void Time::BeginFrame(int64_t unscaledDeltaNs) {
    if (unscaledDeltaNs < 0) {
        unscaledDeltaNs = 0;
    }
    ++state.frame;
    state.deltaUnscaledNs = unscaledDeltaNs;
    // Rounds to the nearest nanosecond, halves away from zero: 16666667 ns at scale 0.5 is
    // 8333333.5 and is stored as 8333334.
    state.deltaScaledNs = static_cast<int64_t>(std::llround(static_cast<double>(unscaledDeltaNs) * state.scale));
    state.unscaledNs += state.deltaUnscaledNs;
    state.scaledNs += state.deltaScaledNs;
}

void Time::Reset() {
    // This also puts the time scale back to 1.
    state = TimeState{};
    state.startMonotonicNs = Clock::Current().MonotonicNs();
}

} // namespace engine

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("engine::Time", &engine::Time::Reset);
} // namespace
