/*
 * Keeps one handler for the whole process and passes reports of invalid arguments to it; while it
 * is empty, a report does nothing.
 */
#include "sim/math/FixedUtil.h"

#include <utility>

namespace sim {

namespace {
FixedUtil::InvalidArgumentHandler& CurrentHandler() {
    static FixedUtil::InvalidArgumentHandler handler;
    return handler;
}
} // namespace

FixedUtil::InvalidArgumentHandler FixedUtil::SetInvalidArgumentHandler(InvalidArgumentHandler handler) {
    return std::exchange(CurrentHandler(), std::move(handler));
}

void FixedUtil::InvalidArgument(std::string_view routine, std::string_view arguments,
                                std::initializer_list<int64_t> values) {
    const auto& handler = CurrentHandler();
    if (handler) {
        // The span borrows the caller's list, so a handler that keeps the values must copy them.
        handler(routine, arguments, std::span<const int64_t>(values.begin(), values.size()));
    }
}

} // namespace sim
