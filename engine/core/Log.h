#pragma once

#include "base/Log.h"

#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The base layer's levels: one set for the engine and the simulation.
using LogLevel = base::LogLevel;

struct LogLine {
    LogLevel level;
    std::string text;
};

// The one log of the process. Lines carry their tag inside the text ("[Voice] ..."), as the callers write them.
// Thread-safe: I/O threads may log too. It is the base log's sink, so the simulation's lines arrive here as well.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;
    using SinkId = int;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    // An error line for a caught exception: its message, prefixed by `context` when given.
    static void Exception(const std::exception_ptr& error, std::string_view context = {});
    static void Write(LogLevel level, std::string_view text);

    static SinkId AddSink(Sink sink);
    static void RemoveSink(SinkId id);
    // The default sink writes to standard error; tests that capture lines may silence it.
    static void SetConsoleEnabled(bool enabled);
    // A line as the console shows it: the rich-text colour and bold tags the lines carry ("<color=yellow>",
    // "<color=#RRGGBB>", "</color>", "<b>", "</b>") become terminal colours with `colours`, else they are left out;
    // every other character stays.
    static std::string ConsoleText(std::string_view text, bool colours);
};

// Collects every line written while it lives (tests).
class LogCapture {
public:
    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    Log::SinkId id_;
    bool silenced_;
};

} // namespace engine
