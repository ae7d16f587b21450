#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace sim {

// Float to integer conversion, truncating toward zero. NaN, infinities and values outside the target's
// range give the target's most negative value, as the original platform did; a plain cast is undefined there.
template <std::signed_integral Int, std::floating_point Float> constexpr Int FloatToInt(Float v) {
    constexpr Float low = static_cast<Float>(std::numeric_limits<Int>::min()); // -2^(n-1), exact
    if (!(v >= low && v < -low)) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(v);
}

} // namespace sim
