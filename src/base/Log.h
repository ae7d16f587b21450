#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The log below the engine. The simulation writes its lines here; the engine's log installs itself as the sink
// (engine/core/Log.cpp), so in the app every line reaches the one log with its level. Without a sink (the
// simulation's own tests and tools) a line goes to standard error.
namespace base {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(std::string_view line, LogLevel level)>;

    // Returns the previous sink; an empty sink restores the standard-error default. Thread-safe.
    static Sink SetSink(Sink sink);
    static void Write(std::string_view line, LogLevel level = LogLevel::Info);
    static void Info(std::string_view line) { Write(line, LogLevel::Info); }
    static void Warning(std::string_view line) { Write(line, LogLevel::Warning); }
    static void Error(std::string_view line) { Write(line, LogLevel::Error); }

    // Outside text (a reply body, a packet) as a log line may carry it: at most `limit` bytes, cut on a
    // character boundary, with how long the whole was.
    static constexpr std::size_t kExcerptBytes = 4096;
    static std::string Excerpt(std::string_view text, std::size_t limit = kExcerptBytes);
};

} // namespace base
