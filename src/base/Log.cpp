/*
 * Sends each log line to one process-wide, replaceable sink, or to standard error when none is
 * set. SetSink and Write share a slot guarded by its mutex; Write copies the shared pointer under
 * the lock, so a sink replaced during a call lives until that call ends.
 */
#include "base/Log.h"

#include <iostream>
#include <memory>
#include <mutex>
#include <utility>

namespace base {

namespace {
struct SinkSlot {
    std::mutex mutex;
    std::shared_ptr<const Log::Sink> sink;
};

SinkSlot& Slot() {
    static SinkSlot slot;
    return slot;
}
} // namespace

std::string Log::Excerpt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    std::size_t cut = limit;
    // Steps back over continuation bytes (10xxxxxx) until the first byte dropped is one that
    // starts a character.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut; // not inside a UTF-8 sequence
    }
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

Log::Sink Log::SetSink(Sink sink) {
    SinkSlot& slot = Slot();
    auto next = sink ? std::make_shared<const Sink>(std::move(sink)) : nullptr;
    std::lock_guard lock(slot.mutex);
    std::shared_ptr<const Sink> previous = std::exchange(slot.sink, std::move(next));
    return previous ? *previous : Sink();
}

void Log::Write(std::string_view line, LogLevel level) {
    std::shared_ptr<const Sink> sink;
    {
        SinkSlot& slot = Slot();
        std::lock_guard lock(slot.mutex);
        sink = slot.sink;
    }
    // Outside the lock: a sink may log, or swap the sink, itself.
    if (sink) {
        (*sink)(line, level);
    } else {
        std::cerr << line << '\n';
    }
}

} // namespace base
