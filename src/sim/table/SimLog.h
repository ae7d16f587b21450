#pragma once

#include <functional>
#include <string_view>

namespace sim {

// The simulation's log lines. sim knows no engine, so the app routes them into its own log by installing
// a sink; until then they go to standard error.
class SimLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Returns the previous sink; an empty sink restores the standard-error default.
    static Sink SetSink(Sink sink);
    static void Write(std::string_view line);
};

} // namespace sim
