#pragma once

#include <cstdint>

#include "sim/math/F64.h"

namespace sim {

// Seeded linear congruential generator; each draw carries 16 bits of the state.
class SimpleRandom {
public:
    explicit SimpleRandom(int64_t seed) : seed(seed) {}

    int Next();
    // Throws std::out_of_range "minValue must be less than maxValue" when max <= min, without advancing.
    int Next(int minValue, int maxValue);
    F64 NextF64Int(int minValue, int maxValue);
    F32 NextF32Int(int minValue, int maxValue);
    F32 NextF32Fraction();
    double NextDouble();

    int64_t State() const { return seed; }

private:
    void Advance();

    int64_t seed;
};

} // namespace sim
