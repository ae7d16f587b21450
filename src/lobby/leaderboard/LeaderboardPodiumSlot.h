#pragma once

#include "engine/core/Math.h"
#include "lobby/leaderboard/LeaderboardEntryCard.h"

namespace lobby {

// One of the podium's three places; its rank is the place, coloured gold, silver or bronze.
class LeaderboardPodiumSlot : public LeaderboardEntryCard {
public:
    engine::Color goldColor{1.0f, 0.84f, 0.0f, 1.0f};
    engine::Color silverColor{0.75f, 0.75f, 0.75f, 1.0f};
    engine::Color bronzeColor{0.8f, 0.5f, 0.2f, 1.0f};
    std::optional<Entry> boundEntry;

    void Bind(const Entry* entry, int rank, LeaderboardView* view);
    engine::Color GetRankColor(int rank) const;
};

} // namespace lobby
