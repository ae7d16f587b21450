/*
 * Builds the list of ownable items once from the catalogue, but asks the storage about ownership
 * on every query. A replaced storage therefore counts from the next query, with no cache to
 * refresh. Adding and deleting write the flag first and raise the event afterwards, so a handler
 * that checks ownership sees the new state.
 */
#include "foundation/currency/PlayerInventory.h"

#include "foundation/currency/Configuration.h"
#include "foundation/currency/EconomyStorageDefault.h"

namespace Qarn::Economy {

PlayerInventory::PlayerInventory() : storage_(std::make_shared<EconomyStorageDefault>()) {}

const std::vector<std::shared_ptr<PlayerInventoryItem>>& PlayerInventory::GetInventoryItems() {
    if (!built_) {
        built_ = true;
        for (const auto& definition : Configuration::Load().GetInventoryItems()) {
            // One definition can yield several items, and all of them join the same list.
            auto items = definition->GetAllPlayersInventoryItems();
            inventoryItems_.insert(inventoryItems_.end(), items.begin(), items.end());
        }
    }
    return inventoryItems_;
}

std::vector<std::shared_ptr<PlayerInventoryItem>> PlayerInventory::GetPlayerInventoryItems() {
    std::vector<std::shared_ptr<PlayerInventoryItem>> owned;
    for (const auto& item : GetInventoryItems()) {
        if (PlayerHasInventoryItem(*item)) {
            owned.push_back(item);
        }
    }
    return owned;
}

bool PlayerInventory::PlayerHasInventoryItem(const PlayerInventoryItem& item) { return PlayerHasInventoryItem(item.Id); }

bool PlayerInventory::PlayerHasInventoryItem(const std::string& id) {
    // A missing entry reads as 0, and without a storage nothing is owned.
    return storage_ && storage_->LoadInventoryItem(id, 0) == 1;
}

// The item must not be null. Adding an owned item writes 1 again and still raises the event.
void PlayerInventory::AddInventoryItem(const std::shared_ptr<PlayerInventoryItem>& item) {
    if (storage_) {
        storage_->SaveInventoryItem(item->Id, 1);
    }
    FireInventoryItemUpdated(*item);
}

void PlayerInventory::DeletePlayersInventoryItem(const std::shared_ptr<PlayerInventoryItem>& item) {
    // The entry is set to 0 rather than removed. The event is raised even without a storage.
    if (storage_) {
        storage_->SaveInventoryItem(item->Id, 0);
    }
    FireInventoryItemUpdated(*item);
}

void PlayerInventory::FireInventoryItemUpdated(const PlayerInventoryItem& item) { updated_.Raise(item); }

} // namespace Qarn::Economy
