#pragma once

#include "base/Log.h"

#include <string_view>
#include <utility>

namespace sim {

// The simulation's log lines, through the base log (base/Log.h): the app's engine log is its sink, the simulation's
// own tests and tools see standard error unless they install one.
class SimLog {
public:
    using Level = base::LogLevel;
    using Sink = base::Log::Sink;

    // Returns the previous sink; an empty sink restores the standard-error default.
    static Sink SetSink(Sink sink) { return base::Log::SetSink(std::move(sink)); }
    static void Write(std::string_view line, Level level = Level::Info) { base::Log::Write(line, level); }
    static void Warning(std::string_view line) { Write(line, Level::Warning); }
    static void Error(std::string_view line) { Write(line, Level::Error); }
};

} // namespace sim
