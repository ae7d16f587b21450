/*
 * Decides which action an item offers the player. The checks run from strongest to weakest and the
 * first that fits wins: equipped, VIP item, consumable free for VIPs, equippable, then the level
 * lock, with Buy as the fallback. Tag tests here are case-sensitive.
 */
#include "economy/inventory/InventoryItemStateResolver.h"

#include "base/Format.h"
#include "economy/cells/InventoryItemData.h"
#include "foundation/models/PlayerLoadout.h"
#include "foundation/storage/LocalDBUser.h"
#include "match/cueeffects/CueShotEffectRegistry.h"
#include "net/auth/Authenticator.h"

#include <algorithm>
#include <charconv>

namespace economy {

namespace {

bool HasTag(const InventoryItemData& item, const char* tag) {
    return item.tags && std::find(item.tags->begin(), item.tags->end(), tag) != item.tags->end();
}

bool SignedInVip() {
    auto user = Tavrin::Network::Auth::Authenticator::User();
    return user && user->IsVIP;
}

// Without stored stats the level is 0, so an item asking for level 1 stays locked.
int PlayerLevel() {
    auto stats = foundation::LocalDB::Queries::User::GetStats();
    return stats ? stats->level : 0;
}

} // namespace

ItemEquipeState InventoryItemStateResolver::Resolve(const InventoryItemData* item, const PlayerLoadout* loadout,
                                                    std::string& lockedLevelText) {
    // Cleared first, so a caller reusing the string never sees old text; only Locked fills it.
    lockedLevelText.clear();
    if (!item) {
        return ItemEquipeState::Buy;
    }
    // An equipped cue with a registered effect offers more charges instead of just showing as
    // equipped.
    if (loadout && loadout->IsEquipped(item)) {
        return item->type == "Cue" && match::CueShotEffectRegistry::GetByCueKey(item->id) ? ItemEquipeState::Replenish
                                                                                           : ItemEquipeState::Equipped;
    }
    if (HasTag(*item, "VIP")) {
        return SignedInVip() ? ItemEquipeState::Equip : ItemEquipeState::VIP;
    }
    if (SignedInVip() && HasTag(*item, "CONSUMABLE")) {
        return ItemEquipeState::VIPFree;
    }
    if (loadout && loadout->IsEquippable(item)) {
        return ItemEquipeState::Equip;
    }
    if (!HasTag(*item, "HIDDEN")) {
        return ItemEquipeState::Buy;
    }
    // HIDDEN was found, so tags holds a value. Only the first LEVEL_ tag counts.
    auto level = std::find_if(item->tags->begin(), item->tags->end(),
                              [](const std::string& t) { return t.rfind("LEVEL_", 0) == 0; });
    if (level == item->tags->end()) {
        return ItemEquipeState::Buy;
    }
    const std::string digits = level->substr(6);
    int needed = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), needed);
    // The whole rest must be a number that fits an int: "LEVEL_12" gives 12, while "LEVEL_12A" or
    // "LEVEL_" falls back to Buy. With 12, level 11 is locked and level 12 may equip.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return ItemEquipeState::Buy;
    }
    if (PlayerLevel() >= needed) {
        return ItemEquipeState::Equip;
    }
    lockedLevelText = base::Format("جایزه مرحله {0}", needed);
    return ItemEquipeState::Locked;
}

} // namespace economy
