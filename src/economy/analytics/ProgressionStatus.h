/*
 * Lists the outcomes of a progression step, with fixed numeric values.
 */
#pragma once

#include <cstdint>

namespace economy {

enum class ProgressionStatus : std::int32_t { Start = 0, Complete = 1, Fail = 2, Skip = 3 };

const char* ToString(ProgressionStatus status);

} // namespace economy
