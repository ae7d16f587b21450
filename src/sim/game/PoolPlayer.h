#pragma once

#include <optional>
#include <string>

#include "sim/table/ColorType.h"

namespace sim {

// The table's view of a player.
class PoolPlayer {
public:
    PoolPlayer() = default;
    PoolPlayer(ColorType color, std::string name, int index, std::optional<bool> isBot)
        : colorType(color), playerName(std::move(name)), isBot(isBot), index(index) {}

    ColorType colorType = ColorType::Open;
    std::string playerName;
    std::optional<bool> isBot;
    int index = 0; // the server's number of the player: matched against nowPlaying, written to winner
};

} // namespace sim
