#pragma once

#include <string>
#include <string_view>

namespace app {

// The start-up log: every line is PREFIX, the real time since start as "[12.345s]", a blank and the message.
class StartupLog {
public:
    static constexpr const char* PREFIX = "<color=#00C8FF>[STARTUP]</color> ";
    static std::string TimeStamp();
    static void Info(std::string_view message);
    static void Warn(std::string_view message);
    static void Error(std::string_view message);
};

} // namespace app
