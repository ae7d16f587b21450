#pragma once

#include <cstdint>
#include <string_view>

namespace match {

// Decided once per match scene; its name is the mode string the table is built with.
enum class GameMode : std::int32_t { Online = 0, Offline = 1, Training = 2, Tutorial = 3 };

constexpr std::string_view GameModeName(GameMode mode) {
    switch (mode) {
    case GameMode::Online: return "Online";
    case GameMode::Offline: return "Offline";
    case GameMode::Training: return "Training";
    case GameMode::Tutorial: return "Tutorial";
    }
    return "Online";
}

} // namespace match
