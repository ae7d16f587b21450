#pragma once

#include <string>

namespace engine {

// The system copy buffer: the desktop's while a window system is up, else one kept by the process (headless runs).
class Clipboard {
public:
    static std::string Get();
    static void Set(const std::string& text);
};

} // namespace engine
