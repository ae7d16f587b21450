/*
 * Holds the sink in a function-local static, built on first use, and passes lines to it, or to
 * standard error while it is empty.
 */
#include "sim/table/SimLog.h"

#include <iostream>
#include <utility>

namespace sim {

namespace {
SimLog::Sink& CurrentSink() {
    static SimLog::Sink sink;
    return sink;
}
} // namespace

SimLog::Sink SimLog::SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

void SimLog::Write(std::string_view line, Level level) {
    const Sink& sink = CurrentSink();
    if (sink) {
        sink(line, level);
    } else {
        std::cerr << line << '\n';
    }
}

} // namespace sim
