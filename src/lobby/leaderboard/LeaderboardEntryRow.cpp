/*
 * Binds a list row to its entry: an own copy, the rank text and the highlight here, everything
 * else through BindCommon.
 */
#include "lobby/leaderboard/LeaderboardEntryRow.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace lobby {

void LeaderboardEntryRow::Bind(const Entry* entry, bool isMe, LeaderboardView* view) {
    // With no entry the row keeps whatever it showed before, BoundEntry and IsMeRow included.
    if (!entry) {
        return;
    }
    BoundEntry = *entry;
    IsMeRow = isMe;
    if (engine::Text* t = rankText.Get()) {
        t->SetText(std::to_string(entry->rank));
    }
    if (engine::GameObject* bg = highlightBackground.Get()) {
        bg->SetActive(isMe);
        if (engine::Image* image = bg->GetComponent<engine::Image>()) {
            image->color = isMe ? highlightColor : normalColor;
        }
    }
    BindCommon(*entry, view);
}

} // namespace lobby
