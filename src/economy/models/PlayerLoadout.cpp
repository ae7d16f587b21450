/*
 * Merges incoming consumable records into the held list, leaving packs the incoming list does not
 * mention as they are.
 */
#include "economy/models/PlayerLoadout.h"

#include <algorithm>

namespace economy {

void PlayerLoadout::SyncConsumables(
    const std::optional<pool::json::RowList<Tavrin::Network::Api::UserConsumable>>& incomingItems) {
    if (!incomingItems) return;
    for (const auto& item : *incomingItems) {
        if (item.key.empty()) continue;
        // Searches the list as it grows, so a later incoming duplicate replaces the earlier one.
        auto found = std::find_if(consumables.begin(), consumables.end(),
                                  [&](const auto& owned) { return !owned.key.empty() && owned.key == item.key; });
        if (found != consumables.end()) *found = item;
        else consumables.push_back(item);
    }
}

} // namespace economy
