#pragma once

#include <cstdint>

namespace economy {

// Source: currency gained; Sink: currency spent.
enum class ResourceFlowType : std::int32_t { Source = 0, Sink = 1 };

const char* ToString(ResourceFlowType flow);

} // namespace economy
