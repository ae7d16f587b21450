#pragma once

#include <vector>

#include "sim/math/F64Vec4.h"

namespace sim {

// The 34 cushion segments of the table in their binding order: the six cushions, then each pocket jaw
// as given, mirrored through the centre, in x and in y.
std::vector<F64Vec4> CushionSegments();

} // namespace sim
