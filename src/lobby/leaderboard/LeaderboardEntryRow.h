#pragma once

#include "engine/core/Math.h"
#include "lobby/leaderboard/LeaderboardEntryCard.h"

namespace lobby {

// One row of the leaderboard's list; the own row is highlighted.
class LeaderboardEntryRow : public LeaderboardEntryCard {
public:
    engine::Ref<engine::GameObject> highlightBackground;
    engine::Color highlightColor{1.0f, 0.85f, 0.3f, 0.25f};
    engine::Color normalColor{1.0f, 1.0f, 1.0f, 0.0f};
    std::optional<Entry> BoundEntry;
    bool IsMeRow = false;

    void Bind(const Entry* entry, bool isMe, LeaderboardView* view);
};

} // namespace lobby
