/*
 * Answers, for a catalogue item, whether the player has it equipped, may equip it, and how many
 * uses are left. Each lookup searches one of the loadout's lists by the item's id, and a null item
 * gives false or 0.
 */
#include "economy/cells/InventoryItemData.h"
#include "foundation/models/PlayerLoadout.h"

namespace economy {

bool PlayerLoadout::IsEquipped(const InventoryItemData* item) const {
    return item && FindKey(loadout, item->id) != loadout.end();
}

bool PlayerLoadout::IsEquippable(const InventoryItemData* item) const {
    return item && FindKey(equipables, item->id) != equipables.end();
}

int PlayerLoadout::GetConsumableAmount(const InventoryItemData* item) const {
    if (!item) {
        return 0;
    }
    // An entry without an amount gives 0, the same as no entry, so callers cannot tell the two
    // apart.
    auto found = FindKey(consumables, item->id);
    return found == consumables.end() ? 0 : found->amount.value_or(0);
}

} // namespace economy
