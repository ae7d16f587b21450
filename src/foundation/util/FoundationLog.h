#pragma once

#include <functional>
#include <string_view>

// Log lines of the foundation until the engine's Log is linked in; tests replace the sink to capture them.
namespace foundation::FoundationLog {

enum class Level { Info, Warning, Error };

using Sink = std::function<void(Level, std::string_view)>;

// Installs a sink (an empty one restores the default, which writes to standard error) and returns the old one.
Sink SetSink(Sink sink);

void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);

} // namespace foundation::FoundationLog
