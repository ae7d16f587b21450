/*
 * Declares the player's inventory as a catalogue list combined with ownership flags in a
 * replaceable storage. The list is cached and the flags are not, so the two can change
 * independently. Changes are announced through one event that carries the item but not whether it
 * was added or removed; a handler has to query ownership to tell.
 */
#pragma once

#include "engine/core/Event.h"
#include "foundation/currency/IEconomyStorage.h"
#include "foundation/currency/Model.h"

#include <memory>
#include <string>
#include <vector>

namespace Qarn::Economy {

class IPlayerInventory {
public:
    virtual ~IPlayerInventory() = default;
    virtual engine::Event<const PlayerInventoryItem&>& PlayersInventoryItemUpdated() = 0;
    virtual std::vector<std::shared_ptr<PlayerInventoryItem>> GetPlayerInventoryItems() = 0;
    virtual void AddInventoryItem(const std::shared_ptr<PlayerInventoryItem>& item) = 0;
    virtual void DeletePlayersInventoryItem(const std::shared_ptr<PlayerInventoryItem>& item) = 0;
};

// The ownable items of the catalogue and which of them the player owns (a stored 1 means owned).
class PlayerInventory : public IPlayerInventory {
public:
    PlayerInventory();

    engine::Event<const PlayerInventoryItem&>& PlayersInventoryItemUpdated() override { return updated_; }
    // Returns a new list of owned items, made on each call by checking every catalogue item.
    std::vector<std::shared_ptr<PlayerInventoryItem>> GetPlayerInventoryItems() override;
    // Returns the cached list itself, owned or not, so the reference lasts only as long as this
    // object.
    const std::vector<std::shared_ptr<PlayerInventoryItem>>& GetInventoryItems();
    bool PlayerHasInventoryItem(const PlayerInventoryItem& item);
    bool PlayerHasInventoryItem(const std::string& id);
    void AddInventoryItem(const std::shared_ptr<PlayerInventoryItem>& item) override;
    void DeletePlayersInventoryItem(const std::shared_ptr<PlayerInventoryItem>& item) override;
    void FireInventoryItemUpdated(const PlayerInventoryItem& item);
    // Raises no event, even if the new storage holds other items.
    void OverrideStorage(std::shared_ptr<IEconomyStorage> storage) { storage_ = std::move(storage); }

private:
    engine::Event<const PlayerInventoryItem&> updated_;
    std::vector<std::shared_ptr<PlayerInventoryItem>> inventoryItems_;
    // Set on the first build, so an empty catalogue isn't read again.
    bool built_ = false;
    std::shared_ptr<IEconomyStorage> storage_;
};

} // namespace Qarn::Economy
