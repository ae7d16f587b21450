/*
 * Sends log lines to standard error and to registered sinks, turning rich-text tags into terminal
 * escape codes for the console. Lines go through Log::Write, which copies the sink list under the
 * lock, prints, then calls the sinks on the writing thread with the tags still in the text.
 * LogCapture is one such sink: it stores lines under its own mutex and can mute the console while
 * it lives.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <unistd.h>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<Log::SinkId, Log::Sink>> sinks;
    Log::SinkId nextId = 1;
    // A count instead of a flag, so that several mutes can overlap; the console prints only at
    // zero.
    int consoleMutes = 0;
};

// Never destroyed: threads still running at exit log while the statics are torn down.
LogState& State() {
    static auto* state = new LogState;
    return *state;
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
    // Runs during static initialisation for its side effect. State() builds the log on first use,
    // so a line arriving that early still finds it.
    base::Log::SetSink([](std::string_view line, LogLevel level) { Log::Write(level, line); });
    return true;
}();

// Colours by the names rich text knows.
std::optional<std::array<int, 3>> NamedColour(std::string_view name) {
    static const std::pair<std::string_view, std::array<int, 3>> names[] = {
        {"aqua", {0, 255, 255}},     {"black", {0, 0, 0}},        {"blue", {0, 0, 255}},
        {"brown", {165, 42, 42}},    {"cyan", {0, 255, 255}},     {"darkblue", {0, 0, 160}},
        {"fuchsia", {255, 0, 255}},  {"green", {0, 128, 0}},      {"grey", {128, 128, 128}},
        {"gray", {128, 128, 128}},   {"lightblue", {173, 216, 230}}, {"lime", {0, 255, 0}},
        {"magenta", {255, 0, 255}},  {"maroon", {128, 0, 0}},     {"navy", {0, 0, 128}},
        {"olive", {128, 128, 0}},    {"orange", {255, 165, 0}},   {"purple", {128, 0, 128}},
        {"red", {255, 0, 0}},        {"silver", {192, 192, 192}}, {"teal", {0, 128, 128}},
        {"white", {255, 255, 255}},  {"yellow", {255, 255, 0}},
    };
    for (const auto& [n, rgb] : names) {
        if (n == name) {
            return rgb;
        }
    }
    return std::nullopt;
}

std::optional<std::array<int, 3>> ParseColour(std::string_view value) {
    // Strips one pair of matching quotes. The size check keeps a lone quote from being taken for
    // both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) {
            return std::nullopt;
        }
        std::array<int, 3> rgb{};
        for (size_t i = 0; i < 3; ++i) {
            int v = 0;
            // Two digits make a channel, high digit first: "ff" gives 15, then 15 * 16 + 15 = 255.
            // "#ff8000" becomes 255, 128, 0; in the 8-digit form the last pair is not read.
            for (char c : hex.substr(2 * i, 2)) {
                const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                              : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                              : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                          : -1;
                if (d < 0) {
                    return std::nullopt;
                }
                v = v * 16 + d;
            }
            rgb[i] = v;
        }
        return rgb;
    }
    std::string lower(value);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return NamedColour(lower);
}

// Starts from a reset and restates the whole style, because closing a tag must bring back what the
// outer tags set. Only the innermost colour, the last in the vector, is written.
std::string Escape(const std::vector<std::array<int, 3>>& colours, int bold) {
    std::string out = "\x1b[0m";
    if (bold > 0) {
        out += "\x1b[1m";
    }
    if (!colours.empty()) {
        const auto& c = colours.back();
        out += "\x1b[38;2;" + std::to_string(c[0]) + ";" + std::to_string(c[1]) + ";" + std::to_string(c[2]) + "m";
    }
    return out;
}

bool ConsoleIsTerminal() {
    // NO_COLOR counts as soon as it is set, even to an empty value. Standard error must also be a
    // terminal, so output redirected to a file gets no escape codes.
    const char* term = std::getenv("TERM");
    return std::getenv("NO_COLOR") == nullptr && term != nullptr && std::string_view(term) != "dumb" &&
           isatty(fileno(stderr)) != 0;
}

} // namespace

std::string Log::ConsoleText(std::string_view text, bool colours) {
    std::string out;
    out.reserve(text.size());
    // Colours are stacked so that a closing tag returns to the enclosing colour. Bold is a depth
    // for the same reason: closing the inner of two nested bold tags leaves the text bold.
    std::vector<std::array<int, 3>> stack;
    int bold = 0;
    bool styled = false;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.rfind("color=", 0) == 0) {
                    const auto rgb = ParseColour(tag.substr(6));
                    known = rgb.has_value();
                    if (known) {
                        stack.push_back(*rgb);
                    }
                } else if (tag == "/color") {
                    if (!stack.empty()) {
                        stack.pop_back();
                    }
                } else if (tag == "b") {
                    ++bold;
                } else if (tag == "/b") {
                    bold = std::max(0, bold - 1);
                } else {
                    known = false;
                }
                if (known) {
                    if (colours) {
                        out += Escape(stack, bold);
                        styled = true;
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        // Reached for plain text and for a '<' that starts no known tag. Only this one character
        // is copied, so a real tag further on is still found.
        out += text[i++];
    }
    if (styled) {
        out += "\x1b[0m";
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    // The sinks are copied so that they run after the lock is released: a sink that itself logs,
    // or adds or removes a sink, would otherwise block on a mutex its own thread holds. A sink
    // added meanwhile gets later lines only.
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
        // Decided once, at the first line printed, and kept for the rest of the process.
        static const bool terminal = ConsoleIsTerminal();
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), ConsoleText(line.text, terminal).c_str());
    }
    for (auto& sink : sinks) {
        sink(line);
    }
}

void Log::Exception(const std::exception_ptr& error, std::string_view context) {
    std::string message;
    try {
        // Rethrowing is how the exception behind the pointer is reached, so `error` must not be
        // null.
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
    // Ids rise from 1 and are not handed out again after a removal, so an old id does not remove a
    // newer sink.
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
    // An enable without a matching mute is dropped. A negative count would silence the console,
    // since Write tests for exactly zero.
    if (s.consoleMutes < 0) {
        s.consoleMutes = 0;
    }
}

LogCapture::LogCapture(bool silenceConsole) : silenced_(silenceConsole) {
    // The lock is needed because sinks run on whichever thread wrote the line.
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
    // Takes back only its own mute: with two silencing captures alive the count goes from 2 to 1
    // and the console stays quiet.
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

// The search is case-sensitive, and an empty fragment matches as soon as one line is stored.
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
