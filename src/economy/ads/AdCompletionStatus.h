#pragma once

namespace economy {

// How a rewarded video ended, in the ad SDK's own order.
enum class AdCompletionStatus { Completed = 0, Skipped = 1, Unknown = 2 };

} // namespace economy
