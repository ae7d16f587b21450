/*
 * Draws pseudo-random numbers from one shared four-word state. The other draws are built on
 * NextUInt, which advances that state, so a repeatable run needs the same seed and the same order
 * of calls. GetState and SetState save and resume a sequence. The state has no lock, so calls must
 * not overlap between threads.
 */
#include "engine/core/Random.h"

#include "engine/core/Clock.h"

#include <cmath>

namespace engine {
namespace {

Random::State Seeded(uint32_t seed) {
    Random::State s;
    s.x = seed;
    // The added 1 keeps the state from being all zero, in which the generator would yield zero
    // forever. Seed 0 gives x = 0, y = 1, z = 1812433254.
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    return s;
}

Random::State& St() {
    static Random::State state = Seeded(static_cast<uint32_t>(SystemClock().MonotonicNs()));
    return state;
}

} // namespace

void Random::InitState(uint32_t seed) { St() = Seeded(seed); }
Random::State Random::GetState() { return St(); }
void Random::SetState(State state) { St() = state; }

uint32_t Random::NextUInt() {
    State& s = St();
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

// Keeps the low 23 bits, which a float holds exactly. The divisor is the largest such number,
// 0x7FFFFF, so the top draw gives exactly 1.
float Random::Value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    // Taken in 64 bits, since the distance between two ints can overflow an int. Equal bounds
    // return below without advancing the state.
    int64_t span = static_cast<int64_t>(max) - min;
    if (span == 0) {
        return min;
    }
    uint64_t r = NextUInt();
    if (span > 0) {
        return static_cast<int>(min + static_cast<int64_t>(r % static_cast<uint64_t>(span)));
    }
    // Reversed bounds count downwards, with max still left out: Range(5, 2) has span -3 and gives
    // 5, 4 or 3.
    return static_cast<int>(min - static_cast<int64_t>(r % static_cast<uint64_t>(-span)));
}

Vector2 Random::InsideUnitCircle() {
    float angle = Value() * 2.0f * Mathf::PI;
    // The square root spreads points evenly over the area; a plain radius would crowd them near
    // the centre.
    float radius = std::sqrt(Value());
    return {std::cos(angle) * radius, std::sin(angle) * radius};
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax) {
    float h = Range(hueMin, hueMax);
    float s = Range(saturationMin, saturationMax);
    float v = Range(valueMin, valueMax);
    return Color::HSVToRGB(h, s, v);
}

} // namespace engine
