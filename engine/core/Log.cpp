#include "engine/core/Log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<Log::SinkId, Log::Sink>> sinks;
    Log::SinkId nextId = 1;
    int consoleMutes = 0;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    default:
        return "error";
    }
}

// The layers below the engine (the simulation) log through the base log: their lines come here with their level.
[[maybe_unused]] const bool installedAsBaseSink = [] {
    base::Log::SetSink([](std::string_view line, LogLevel level) { Log::Write(level, line); });
    return true;
}();

} // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::vector<Sink> sinks;
    bool console;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks) {
            sinks.push_back(sink);
        }
        console = s.consoleMutes == 0;
    }
    if (console) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.text.c_str());
    }
    for (auto& sink : sinks) {
        sink(line);
    }
}

void Log::Exception(const std::exception_ptr& error, std::string_view context) {
    std::string message;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
        message = "unknown error";
    }
    if (!context.empty()) {
        message = std::string(context) + ": " + message;
    }
    Write(LogLevel::Error, message);
}

Log::SinkId Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    SinkId id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(SinkId id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetConsoleEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleMutes += enabled ? -1 : 1;
    if (s.consoleMutes < 0) {
        s.consoleMutes = 0;
    }
}

LogCapture::LogCapture(bool silenceConsole) : silenced_(silenceConsole) {
    id_ = Log::AddSink([this](const LogLine& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
    if (silenced_) {
        Log::SetConsoleEnabled(false);
    }
}

LogCapture::~LogCapture() {
    Log::RemoveSink(id_);
    if (silenced_) {
        Log::SetConsoleEnabled(true);
    }
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        if (line.level == level) {
            out.push_back(line.text);
        }
    }
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
        if (line.level == level && line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace engine
