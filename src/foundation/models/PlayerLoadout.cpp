/*
 * Merges incoming rows into the player's items, matching them by key; a list without a value
 * changes nothing. SyncLoadout updates the equipped flags of items already owned and then rebuilds
 * `loadout` from them. AddEquippables adds or replaces whole rows but leaves `loadout` alone, so
 * its changes show there only after a rebuild.
 */
#include "foundation/models/PlayerLoadout.h"

#include <algorithm>

namespace economy {

using Tavrin::Network::Api::UserEquippable;

namespace {

// The family of an owned entry: the server names it in `itemKey`; records that carry the item's own key there
// name it in `itemCategoryKey`.
const std::string& Family(const UserEquippable& e) {
    return e.itemKey.empty() || e.itemKey == e.key ? e.itemCategoryKey : e.itemKey;
}

} // namespace

void PlayerLoadout::SyncLoadout(const std::optional<pool::json::RowList<UserEquippable>>& incoming) {
    if (!incoming) {
        return;
    }
    for (const auto& record : *incoming) {
        auto owned = FindKey(equipables, record.key);
        // An item that is not owned is skipped here; only AddEquippables adds rows.
        if (owned == equipables.end()) {
            continue;
        }
        owned->isEquipped = record.isEquipped;
        // An item without a family stops here, because two empty families would compare as equal
        // and unrelated items would be unequipped.
        if (!record.isEquipped || Family(*owned).empty()) {
            continue;
        }
        const std::string family = Family(*owned);
        for (auto& other : equipables) {
            // Only items the reply does not name are unequipped; a named one takes its flag from
            // its own record. With cue A equipped, a reply naming only cue B as equipped clears A.
            // If it names both as equipped, both stay so.
            const bool named = FindKey(*incoming, other.key) != incoming->end();
            if (&other != &*owned && !named && Family(other) == family) {
                other.isEquipped = false;
            }
        }
    }
    RebuildLoadout();
}

void PlayerLoadout::RebuildLoadout() {
    // The list is a snapshot in the order of `equipables`, so later flag changes need another
    // rebuild to show.
    pool::json::RowList<UserEquippable> equipped;
    for (const auto& e : equipables) {
        if (e.isEquipped) {
            equipped.push_back(e);
        }
    }
    loadout = std::move(equipped);
}

void PlayerLoadout::AddEquippables(const std::optional<pool::json::RowList<UserEquippable>>& incoming) {
    if (!incoming) {
        return;
    }
    for (const auto& record : *incoming) {
        auto owned = FindKey(equipables, record.key);
        if (owned != equipables.end()) {
            *owned = record;
        } else if (!record.key.empty()) {
            // A new row without a key is dropped, since rows are told apart by key alone.
            equipables.push_back(record);
        }
    }
}

void PlayerLoadout::SyncConsumables(
    const std::optional<pool::json::RowList<Tavrin::Network::Api::UserConsumable>>& incomingItems) {
    if (!incomingItems) return;
    for (const auto& item : *incomingItems) {
        // Tested before the lookup, so a row without a key neither replaces nor adds anything. A
        // key repeated within the reply replaces the earlier row instead of adding a second.
        if (item.key.empty()) continue;
        auto found = FindKey(consumables, item.key);
        if (found != consumables.end()) *found = item;
        else consumables.push_back(item);
    }
}

} // namespace economy
