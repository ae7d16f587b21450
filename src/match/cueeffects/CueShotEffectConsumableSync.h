#pragma once

#include "foundation/models/UserConsumable.h"
#include "sim/state/InterfaceObjects.h"

#include <string>
#include <vector>

namespace match {

// Merges consumable counts reported in a match (the players' `updates.consumables`) into the local database and
// the app state's loadout.
class CueShotEffectConsumableSync {
public:
    using UserConsumable = Tavrin::Network::Api::UserConsumable;

    // The consumables of the players of `root` (only the one whose id is `localUserId` when it is not empty).
    static void MergeFromUpdates(const GameSockets::MatchRoot* root, const std::string& localUserId);
    static void Merge(const std::vector<UserConsumable>& consumables);
    static UserConsumable MapToUserConsumable(const GameSockets::ConsumableUpdate& src);
    // Into the stored list by key: an incoming record updates the stored one of its key member by member, its
    // unset members (an unset amount, an empty text) leaving the stored values; a new key is appended.
    static void MergeIntoLocalDB(const std::vector<UserConsumable>& incoming);
    // Into the registered app state's loadout, when there is one; a failure is logged and ignored.
    static void SyncRuntimeLoadout(const std::vector<UserConsumable>& consumables);
};

} // namespace match
