/*
 * Each line goes to one process-wide sink, or to standard error with a level prefix while that
 * sink is empty.
 */
#include "foundation/util/FoundationLog.h"

#include <cstdio>
#include <string>
#include <utility>

namespace foundation::FoundationLog {
namespace {

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

void Write(Level level, std::string_view line) {
    if (const Sink& sink = CurrentSink()) {
        sink(level, line);
        return;
    }
    const char* prefix = level == Level::Error ? "error: " : level == Level::Warning ? "warning: " : "";
    // A string_view need not end in a null character, so the precision argument bounds what is
    // printed.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
}

} // namespace

Sink SetSink(Sink sink) { return std::exchange(CurrentSink(), std::move(sink)); }

void Info(std::string_view line) { Write(Level::Info, line); }
void Warning(std::string_view line) { Write(Level::Warning, line); }
void Error(std::string_view line) { Write(Level::Error, line); }

} // namespace foundation::FoundationLog
