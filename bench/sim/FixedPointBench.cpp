/*
 * Times single fixed-point operations on raw 64-bit values, with a plain 128-bit multiply and
 * shift beside them for comparison. Each benchmark passes a lambda to a one- or two-operand
 * runner, which walks a shared table of pseudo-random inputs and keeps each result alive through
 * DoNotOptimize.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "sim/math/F64Vec2.h"

using sim::F64;
using sim::F64Vec2;
using sim::Fixed64;

namespace {

// A ring of inputs so the compiler cannot fold the calls; 1024 entries stay in L1.
const std::vector<int64_t>& Inputs() {
    static const std::vector<int64_t> values = [] {
        std::vector<int64_t> v(1024);
        std::mt19937_64 rng(42);
        for (auto& x : v) {
            // The varying shift of 1 to 40 bits spreads the magnitudes, and the +1 keeps zero out
            // of divisors and roots. The fixed seed repeats the same inputs each run.
            x = static_cast<int64_t>(rng() >> (rng() % 40 + 1)) + 1;
        }
        return v;
    }();
    return values;
}

template <typename F> void RunUnary(benchmark::State& state, F f) {
    // Fetched before the loop so that filling the table is not timed.
    const auto& in = Inputs();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f(in[i & 1023]));
        ++i;
    }
}

template <typename F> void RunBinary(benchmark::State& state, F f) {
    const auto& in = Inputs();
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps both indices, and the offset keeps them apart: i = 600 pairs entry 600
        // with 1117 & 1023 = 93.
        benchmark::DoNotOptimize(f(in[i & 1023], in[(i + 517) & 1023]));
        ++i;
    }
}

void BM_Int128MulShift(benchmark::State& s) {
    // Widening before the multiply keeps the high bits: (3 << 32) * (2 << 32) >> 32 gives 6 << 32.
    RunBinary(s, [](int64_t a, int64_t b) { return static_cast<int64_t>((static_cast<__int128>(a) * b) >> 32); });
}
void BM_Mul(benchmark::State& s) { RunBinary(s, [](int64_t a, int64_t b) { return Fixed64::Mul(a, b); }); }
void BM_DivPrecise(benchmark::State& s) { RunBinary(s, [](int64_t a, int64_t b) { return Fixed64::DivPrecise(a, b); }); }
void BM_Sqrt(benchmark::State& s) { RunUnary(s, [](int64_t a) { return Fixed64::Sqrt(a); }); }
void BM_RSqrt(benchmark::State& s) { RunUnary(s, [](int64_t a) { return Fixed64::RSqrt(a); }); }
void BM_Sin(benchmark::State& s) { RunUnary(s, [](int64_t a) { return Fixed64::Sin(a); }); }
void BM_Atan2(benchmark::State& s) { RunBinary(s, [](int64_t a, int64_t b) { return Fixed64::Atan2(a, b); }); }
void BM_Vec2Normalize(benchmark::State& s) {
    RunBinary(s, [](int64_t a, int64_t b) { return F64Vec2::Normalize(F64Vec2(a >> 8, b >> 8)); });
}

BENCHMARK(BM_Int128MulShift);
BENCHMARK(BM_Mul);
BENCHMARK(BM_DivPrecise);
BENCHMARK(BM_Sqrt);
BENCHMARK(BM_RSqrt);
BENCHMARK(BM_Sin);
BENCHMARK(BM_Atan2);
BENCHMARK(BM_Vec2Normalize);

} // namespace
