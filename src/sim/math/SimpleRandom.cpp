/*
 * Steps a linear congruential state once per draw and shapes the bits above its low sixteen into
 * the requested type, so results depend on the seed and the order of calls.
 */
#include "sim/math/SimpleRandom.h"

#include <stdexcept>

namespace sim {

void SimpleRandom::Advance() {
    const int64_t v = Fixed64::Add(Fixed64::MulInt(seed, 1664525), 1013904223);
    // A state in [0, 2^32) stays there, giving draws of 0 to 65535. Seed 0 becomes 1013904223, and
    // the draw is 15470.
    seed = v % 4294967296LL; // remainder with the sign of v
}

int SimpleRandom::Next() {
    Advance();
    return static_cast<int>(seed >> 16);
}

int SimpleRandom::Next(int minValue, int maxValue) {
    if (maxValue <= minValue) {
        throw std::out_of_range("minValue must be less than maxValue");
    }
    Advance();
    // Widened first, since the difference of two ints can exceed int. Draw 15470 with bounds 1 and
    // 7 gives 1 + 15470 % 6 = 3.
    const int64_t range = static_cast<int64_t>(maxValue) - minValue;
    return static_cast<int>(minValue + (seed >> 16) % range);
}

F64 SimpleRandom::NextF64Int(int minValue, int maxValue) {
    return F64(static_cast<int64_t>(Next(minValue, maxValue)) << 32);
}

F32 SimpleRandom::NextF32Int(int minValue, int maxValue) {
    return F32{static_cast<int32_t>(static_cast<uint32_t>(Next(minValue, maxValue)) << 16)};
}

F32 SimpleRandom::NextF32Fraction() {
    Advance();
    // Whole thousandths in 16 fraction bits: draw 15470 leaves 470, giving raw 30801.
    return F32{static_cast<int32_t>((((seed >> 16) % 1000) << 16) / 1000)};
}

double SimpleRandom::NextDouble() {
    Advance();
    return static_cast<double>(seed >> 16) / 2147483647.0;
}

} // namespace sim
