#pragma once
#include "json/Json.h"
#include "net/models/UserConsumable.h"
#include "net/models/UserEquippable.h"

#include <optional>
#include <vector>

namespace economy {

// The local player's holdings as the client mirrors them from the server's records.
struct PlayerLoadout {
    std::vector<Tavrin::Network::Api::UserEquippable> equipables; // every owned equippable item
    std::vector<Tavrin::Network::Api::UserConsumable> consumables; // consumable packs with their amounts
    std::vector<Tavrin::Network::Api::UserEquippable> loadout; // the equipped subset, in `equipables` order
    POOL_JSON_FIELDS(equipables, consumables, loadout)

    // Merges by key: an entry of the same key is replaced by the incoming record, a new key is appended.
    // No list does nothing; incoming records with an empty key are skipped.
    void SyncConsumables(const std::optional<std::vector<Tavrin::Network::Api::UserConsumable>>& incomingItems);
};

} // namespace economy
