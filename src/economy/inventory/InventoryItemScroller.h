#pragma once

#include "economy/cells/InventoryItemData.h"
#include "economy/cells/ItemCells.h"
#include "economy/inventory/InventoryFilterEngine.h"
#include "economy/inventory/TagFilterOption.h"
#include "engine/core/Event.h"
#include "foundation/widgets/CatalogGridBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace economy {

struct PlayerLoadout;

// The inventory's item grid: the catalogue built from the stored inventory settings, the current tab's items
// under the chosen chips, one pooled cell per item.
class InventoryItemScroller
    : public engine::Cloneable<InventoryItemScroller, foundation::CatalogGridBase<InventoryItemData, InventoryItem>> {
public:
    std::shared_ptr<Kavo::UI::Scroll::InventoryItemPoolSO> itemPoolSO;

    engine::Event<const InventoryItemData&> SelectionChanged;
    engine::Event<const InventoryItemData&> DefaultSelected;

    // Builds the catalogue (again) and makes the content the pool's home for idle cells.
    void Initialize(std::shared_ptr<Kavo::UI::Scroll::InventoryItemPoolSO> pool);
    void OnTabSelected(const std::string& tabId);
    void OnTagFilterChanged(const FilterSet& filters);
    std::vector<TagFilterOption> GetAvailableTagFilters(const std::string& tabId) const;
    void RefreshEquippedState(const PlayerLoadout* loadout);

    const std::vector<InventoryItemData>& AllItems() const { return *_allItems; }
    const std::string& CurrentTabId() const { return _currentTabId; }

    InventoryItem* RequestCellForItem(const InventoryItemData& item) override;
    void ReturnCell(InventoryItem* cell) override;
    void BindCell(InventoryItem* cell, const InventoryItemData& item) override;
    engine::HandlerId SubscribeClick(InventoryItem* cell, ClickHandler handler) override;
    void UnsubscribeClick(InventoryItem* cell, engine::HandlerId handler) override;
    void SetSelected(InventoryItem* cell, bool selected) override;

private:
    void ApplyFilters();

    std::shared_ptr<std::vector<InventoryItemData>> _allItems = std::make_shared<std::vector<InventoryItemData>>();
    std::map<InventoryItem*, engine::HandlerId> _cellClickHandlers;
    std::string _currentTabId;
    FilterSet _activeTagFilters;
    std::shared_ptr<InventoryFilterEngine> _filterEngine;
};

} // namespace economy
