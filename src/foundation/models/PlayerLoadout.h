#pragma once
#include "foundation/models/UserConsumable.h"
#include "foundation/models/UserEquippable.h"
#include "json/Json.h"

#include <algorithm>
#include <optional>
#include <string>

namespace economy {

struct InventoryItemData;

// The local player's holdings as the client mirrors them from the server's records. Entries are looked up by
// key, so a null record in a list is skipped when read, as in the server's lists they come from.
struct PlayerLoadout {
    pool::json::RowList<Tavrin::Network::Api::UserEquippable> equipables; // every owned equippable item
    pool::json::RowList<Tavrin::Network::Api::UserConsumable> consumables; // consumable packs with their amounts
    pool::json::RowList<Tavrin::Network::Api::UserEquippable> loadout; // the equipped subset, in `equipables` order
    POOL_JSON_FIELDS(equipables, consumables, loadout)

    // The lookups by catalogue item are defined beside the item (economy/cells/PlayerLoadoutLookups.cpp).
    bool IsEquipped(const InventoryItemData* item) const;
    // Owned: the player may equip it.
    bool IsEquippable(const InventoryItemData* item) const;
    int GetConsumableAmount(const InventoryItemData* item) const;

    // Copies the incoming equipped flags onto the owned entries of the same key and rebuilds `loadout`. An item
    // flagged equipped unflags the other owned items of its family (one cue, one avatar, one frame at a time),
    // also when the reply names only that item. Keys the player does not own are ignored.
    void SyncLoadout(const std::optional<pool::json::RowList<Tavrin::Network::Api::UserEquippable>>& incoming);
    // Merges by key: an entry of the same key is replaced by the incoming record, a new key is appended.
    // No list does nothing; incoming records with an empty key are skipped (a reply's missing records never
    // get here: its list drops them when read).
    void SyncConsumables(
        const std::optional<pool::json::RowList<Tavrin::Network::Api::UserConsumable>>& incomingItems);
    // A purchase reply's equippables: a key already owned is replaced by the server's record, a new one appended,
    // so no item is listed twice.
    void AddEquippables(const std::optional<pool::json::RowList<Tavrin::Network::Api::UserEquippable>>& incoming);
    // `loadout` from the current flags.
    void RebuildLoadout();

private:
    // An entry without a key matches nothing.
    template <class List> static auto FindKey(List& list, const std::string& key) {
        return std::find_if(list.begin(), list.end(), [&](const auto& e) { return !e.key.empty() && e.key == key; });
    }
};

} // namespace economy
