#pragma once

#include "sim/math/Fixed64.h"

namespace sim {

// `Sqrt(x) < T` for a threshold fixed at compile time, by one comparison of the argument. A negative x
// still goes through Sqrt, which reports it and gives 0. T stays half an octave below the end of the
// range where Sqrt rises, far above the root's rounding.
template <int64_t T> struct SqrtBelow {
    static_assert(T > 0 && T <= Fixed64::Sqrt(Fixed64::kSqrtRisingEnd / 2));
    static constexpr int64_t bound = Fixed64::SqrtAtLeast(T);
    static constexpr bool Test(int64_t x) { return x < 0 ? Fixed64::Sqrt(x) < T : x < bound; }
};

} // namespace sim
