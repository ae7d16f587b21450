/*
 * Passes log lines to the installed sink, or to standard error while there is none.
 */
#include "engine/render/MediaLog.h"

#include <cstdio>

namespace engine::MediaLog {
namespace {

Sink& CurrentSink() {
    // Built on first use, so logging from another static's constructor works.
    static Sink sink;
    return sink;
}

void Write(Level level, const std::string& line) {
    if (const Sink& s = CurrentSink()) {
        s(level, line);
        return;
    }
    // Indexed by Level, so the order must match the enum.
    static const char* names[] = {"info", "warning", "error"};
    std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], line.c_str());
}

} // namespace

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Info(const std::string& line) { Write(Level::Info, line); }
void Warning(const std::string& line) { Write(Level::Warning, line); }
void Error(const std::string& line) { Write(Level::Error, line); }

} // namespace engine::MediaLog
