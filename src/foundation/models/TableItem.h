#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>

namespace Tavrin::Network::Api {

// A table the player can choose; `key` is sent as "tableKey" when matchmaking.
struct TableItem {
    std::string key;
    std::string name;
    bool isOnline = false;
    std::int32_t entryFee = 0; // coins paid to play
    std::int32_t winnerPrize = 0;
    std::int32_t winnerXP = 0;
    std::int32_t loserXP = 0;
    std::int32_t requiredLevel = 0; // open to players of at least this level
    bool callOn8 = false;
    std::string description;
    POOL_JSON_FIELDS(key, name, isOnline, entryFee, winnerPrize, winnerXP, loserXP, requiredLevel, callOn8, description)

    // Tables order by entry fee alone: -1, 0 or 1.
    int CompareTo(const TableItem& other) const { return (entryFee > other.entryFee) - (entryFee < other.entryFee); }
};

} // namespace Tavrin::Network::Api
