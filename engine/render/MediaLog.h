#pragma once
#include <functional>
#include <string>

// Where the media layer writes its log lines. The frame-loop side connects this to the engine's Log; until then
// lines go to standard error.
namespace engine::MediaLog {

enum class Level { Info, Warning, Error };
using Sink = std::function<void(Level, const std::string&)>;

void SetSink(Sink sink);
void Info(const std::string& line);
void Warning(const std::string& line);
void Error(const std::string& line);

} // namespace engine::MediaLog
