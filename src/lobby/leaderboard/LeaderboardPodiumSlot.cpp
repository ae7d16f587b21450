/*
 * Binds a podium place: the slot hides itself without an entry, otherwise it keeps a copy, colours
 * its rank by place and passes the rest to BindCommon.
 */
#include "lobby/leaderboard/LeaderboardPodiumSlot.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace lobby {

void LeaderboardPodiumSlot::Bind(const Entry* entry, int rank, LeaderboardView* view) {
    if (!entry) {
        // Bind never switches the slot back on; RenderPodiumSlot does that before calling it.
        GetGameObject()->SetActive(false);
        return;
    }
    boundEntry = *entry;
    if (engine::Text* t = rankText.Get()) {
        t->SetText(std::to_string(rank));
        t->color = GetRankColor(rank);
    }
    BindCommon(*entry, view);
}

engine::Color LeaderboardPodiumSlot::GetRankColor(int rank) const {
    switch (rank) {
    case 1:
        return goldColor;
    case 2:
        return silverColor;
    case 3:
        return bronzeColor;
    default:
        return engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
}

} // namespace lobby
