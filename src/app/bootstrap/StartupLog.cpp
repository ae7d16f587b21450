/*
 * Stamps each message with the tag and the clock, then passes it to the engine log at the matching
 * level.
 */
#include "app/bootstrap/StartupLog.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace app {

namespace {
std::string Line(std::string_view message) {
    return std::string(StartupLog::PREFIX) + StartupLog::TimeStamp() + " " + std::string(message);
}
} // namespace

// Three decimals are always written, so 12.3 seconds gives "[12.300s]".
std::string StartupLog::TimeStamp() { return engine::Format("[{0:0.000}s]", engine::Time::RealtimeSinceStartup()); }

void StartupLog::Info(std::string_view message) { engine::Log::Info(Line(message)); }
void StartupLog::Warn(std::string_view message) { engine::Log::Warning(Line(message)); }
void StartupLog::Error(std::string_view message) { engine::Log::Error(Line(message)); }

} // namespace app
