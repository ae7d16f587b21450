#pragma once

#include "sim/state/InterfaceObjects.h"

#include <optional>
#include <string>
#include <vector>

namespace Morvix::UI::MatchResult {

// What the result page reads of a finished match.
struct MatchResultData {
    std::string matchId;
    float amount = 0;
    std::optional<int> winner;
    std::string gameTypeTable;
    std::vector<GameSockets::Player> players;

    // The five values of `match`; the record unchanged for none.
    MatchResultData& FromMatchRoot(const GameSockets::MatchRoot* match) {
        if (match) {
            matchId = match->matchId;
            amount = match->amount;
            winner = match->winner;
            gameTypeTable = match->gameTypeTable;
            players = match->players.value_or(std::vector<GameSockets::Player>{});
        }
        return *this;
    }
};

} // namespace Morvix::UI::MatchResult
