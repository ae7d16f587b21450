#pragma once

#include <string>

namespace economy {

struct InventoryItemData;
struct PlayerLoadout;

// The action state of one inventory item: its cell label, its preview button and what a press does.
enum class ItemEquipeState { Buy = 0, Equip = 1, Equipped = 2, Locked = 3, VIP = 4, VIPFree = 5, Replenish = 6 };

class InventoryItemStateResolver {
public:
    // `lockedLevelText` is set for Locked only and emptied otherwise. No loadout answers no to its tests.
    static ItemEquipeState Resolve(const InventoryItemData* item, const PlayerLoadout* loadout,
                                   std::string& lockedLevelText);
};

} // namespace economy
