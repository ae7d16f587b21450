#pragma once

#include <functional>
#include <string_view>

namespace sim {

// The simulation's log lines. sim knows no engine, so the app routes them into its own log by installing
// a sink; until then they go to standard error.
class SimLog {
public:
    enum class Level { Info, Warning, Error };
    using Sink = std::function<void(std::string_view line, Level level)>;

    // Returns the previous sink; an empty sink restores the standard-error default.
    static Sink SetSink(Sink sink);
    static void Write(std::string_view line, Level level = Level::Info);
    static void Warning(std::string_view line) { Write(line, Level::Warning); }
    static void Error(std::string_view line) { Write(line, Level::Error); }
};

} // namespace sim
