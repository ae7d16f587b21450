/*
 * Draws random inventory keys for an offer from items the player does not own. The avatar and
 * frame pickers only choose a tag; PickRandomUnowned gathers the tagged items, filters them and
 * draws without putting any back. Missing settings give an empty list, and a short supply gives
 * fewer keys than asked for.
 */
#include "economy/offers/OfferBonusItems.h"

#include "engine/core/Random.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"

#include <algorithm>
#include <numeric>

namespace Tavrin::OfferEngine {

using Network::Api::InventoryItemAPI;
using foundation::LocalDB;

std::vector<std::string> OfferBonusItems::PickRandomAvatars(int count) { return PickRandomUnowned("AVATAR", count); }

std::vector<std::string> OfferBonusItems::PickRandomFrames(int count) { return PickRandomUnowned("FRAME", count); }

bool OfferBonusItems::HasTag(const InventoryItemAPI& item, std::string_view tag) {
    return std::find(item.tags.begin(), item.tags.end(), tag) != item.tags.end();
}

// Appends without clearing output, so calls can be chained. The pointers lead into items, which
// must outlive them unchanged.
void OfferBonusItems::CollectByTag(const std::vector<InventoryItemAPI>& items, std::string_view tag,
                                   std::vector<const InventoryItemAPI*>& output) {
    for (const InventoryItemAPI& item : items) {
        if (HasTag(item, tag)) {
            output.push_back(&item);
        }
    }
}

std::set<std::string, std::less<>> OfferBonusItems::GetOwnedKeys() {
    std::set<std::string, std::less<>> owned;
    if (auto equippables = LocalDB::Queries::User::GetEquippables()) {
        for (const auto& e : *equippables) {
            owned.insert(e.key);
        }
    }
    return owned;
}

std::vector<std::string> OfferBonusItems::PickRandomUnowned(std::string_view categoryTag, int count) {
    if (count <= 0) {
        return {};
    }
    std::optional<Network::Api::Inventory> inventory = LocalDB::Queries::Settings::GetInventorySettings();
    if (!inventory) {
        return {};
    }
    // These point into the local inventory, so only copied keys may leave this method.
    std::vector<const InventoryItemAPI*> candidates;
    CollectByTag(inventory->avatar, categoryTag, candidates);
    CollectByTag(inventory->frame, categoryTag, candidates);
    if (candidates.empty()) {
        return {};
    }
    const auto owned = GetOwnedKeys();
    // Owned keys are compared by text, and without stored equippables the owned set is empty and
    // filters nothing.
    std::erase_if(candidates, [&owned](const InventoryItemAPI* item) {
        return item->key.empty() || HasTag(*item, "HIDDEN") || HasTag(*item, "VIP") || owned.contains(item->key);
    });
    // Capping at the candidates left keeps the draw from ever running on an empty list; with none
    // left the loop is skipped.
    const int n = std::min<int>(count, static_cast<int>(candidates.size()));
    std::vector<int> remaining(candidates.size());
    std::iota(remaining.begin(), remaining.end(), 0);
    std::vector<std::string> picked;
    for (int i = 0; i < n; ++i) {
        // The index must stay below the size, so this relies on Range excluding its upper bound.
        const int r = engine::Random::Range(0, static_cast<int>(remaining.size()));
        picked.push_back(candidates[static_cast<size_t>(remaining[static_cast<size_t>(r)])]->key);
        remaining.erase(remaining.begin() + r);
    }
    return picked;
}

} // namespace Tavrin::OfferEngine
