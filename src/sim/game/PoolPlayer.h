#pragma once

#include <optional>
#include <string>
#include <utility>

#include "sim/state/InterfaceObjects.h"
#include "sim/table/ColorType.h"

namespace sim {

// The table's view of a player.
class PoolPlayer {
public:
    PoolPlayer() = default;
    // A player of a loaded match: the name is the profile's (empty when the payload has no profile).
    PoolPlayer(ColorType color, std::optional<GameSockets::Profile> profile, int index, std::optional<bool> isBot)
        : colorType(color), playerName(profile ? profile->name : std::string()), playerProfile(std::move(profile)),
          isBot(isBot), index(index) {}
    // A player made up locally (tools, tests) without a payload profile.
    PoolPlayer(ColorType color, std::string name, int index, std::optional<bool> isBot)
        : colorType(color), playerName(std::move(name)), isBot(isBot), index(index) {}

    ColorType colorType = ColorType::Open;
    std::string playerName;
    std::optional<GameSockets::Profile> playerProfile;
    std::optional<bool> isBot;
    int index = 0; // the server's number of the player: matched against nowPlaying, written to winner
};

} // namespace sim
