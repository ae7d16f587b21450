/*
 * Builds the inventory catalogue from the stored settings and shows the part of it that the
 * current tab and chips let through. Initialize fills the list and makes the filter engine over
 * it; after that, a change of tab or chips goes through ApplyFilters, which populates the grid and
 * announces the first item through DefaultSelected. The cell methods are the hooks that take a
 * cell from the pool, bind it, wire its click and give it back. RefreshEquippedState updates cells
 * already on screen without filtering again.
 */
#include "economy/inventory/InventoryItemScroller.h"

#include "base/Format.h"
#include "economy/inventory/InventoryItemStateResolver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"
#include "foundation/models/PlayerLoadout.h"
#include "foundation/storage/LocalDBSettings.h"
#include "match/cueeffects/CueShotEffectChargeService.h"
#include "match/cueeffects/CueShotEffectRegistry.h"

#include <algorithm>

namespace economy {
namespace {

namespace Api = Tavrin::Network::Api;
using Qarn::Economy::Configuration;
using Qarn::Economy::Economy;

// Fills the fields the item kinds share. Pack size and cue effect fields are left for the caller
// to set, as the stored rows carry them only for some kinds or not at all.
InventoryItemData FromRow(const Api::InventoryItemAPI& row, const char* type, const char* category) {
    InventoryItemData item;
    item.id = row.key;
    item.type = type;
    item.title = row.name;
    item.price = Economy::CreateCurrencyExchange(Configuration::Load().GetCurrency(row.currency), row.price);
    item.tags = row.tags;
    item.category = category;
    item.categoryKey = row.categoryKey;
    item.categoryName = row.category;
    return item;
}

// The pack key is set in Initialize, and only for cues found in the effect registry.
bool IsEffectCue(const InventoryItemData& item) { return item.type == "Cue" && !item.effectPackKey.empty(); }

} // namespace

void InventoryItemScroller::Initialize(std::shared_ptr<Kavo::UI::Scroll::InventoryItemPoolSO> pool) {
    itemPoolSO = std::move(pool);
    if (itemPoolSO && content) {
        itemPoolSO->OverridePoolRoot(content.Get());
    }
    // A new list object: the engine holds the list it was made over.
    _allItems = std::make_shared<std::vector<InventoryItemData>>();
    auto settings = foundation::LocalDB::Queries::Settings::GetInventorySettings();
    if (settings) {
        for (const auto& row : settings->sentence) {
            InventoryItemData item = FromRow(row, "Sentence", "INVENTORY_SENTENCE");
            item.packSize = row.amount;
            _allItems->push_back(std::move(item));
        }
    }
    std::erase_if(*_allItems, [](const InventoryItemData& i) { return i.id.empty(); });
    std::stable_sort(_allItems->begin(), _allItems->end(),
                     [](const InventoryItemData& a, const InventoryItemData& b) { return IgnoreCaseLess{}(a.id, b.id); });
    _filterEngine = std::make_shared<InventoryFilterEngine>(_allItems);
    // Checked only after the engine exists, so without stored settings the grid works over an
    // empty catalogue.
    if (!settings) {
        return;
    }
    for (const auto& row : settings->frame) {
        _allItems->push_back(FromRow(row, "Frame", "INVENTORY_FRAME"));
    }
    for (const auto& row : settings->emote) {
        InventoryItemData item = FromRow(row, "Emote", "INVENTORY_EMOTE");
        item.packSize = row.amount;
        _allItems->push_back(std::move(item));
    }
    for (const auto& row : settings->avatar) {
        _allItems->push_back(FromRow(row, "Avatar", "INVENTORY_AVATAR"));
    }
    for (const auto& row : settings->cue) {
        InventoryItemData item = FromRow(row, "Cue", "INVENTORY_CUE");
        // A cue the registry doesn't know keeps empty effect fields and is treated as a plain cue.
        if (const auto* def = match::CueShotEffectRegistry::GetByCueKey(item.id)) {
            item.effectPackKey = def->effectPackKey;
            item.effectName = def->effectName;
            item.effectNameFa = def->effectNameFa;
        }
        _allItems->push_back(std::move(item));
    }
}

// A new tab starts without chips, since those of the old tab may match nothing here. An empty id
// is refused before anything changes, so the former tab and its filters stay in force.
void InventoryItemScroller::OnTabSelected(const std::string& tabId) {
    if (tabId.empty()) {
        engine::Log::Warning("InventoryItemScroller: No Tab for tabId='" + tabId + "'");
        return;
    }
    _currentTabId = tabId;
    _activeTagFilters.clear();
    ApplyFilters();
}

// Replaces the whole set and keeps the tab; an empty set shows all items of the tab again.
void InventoryItemScroller::OnTagFilterChanged(const FilterSet& filters) {
    _activeTagFilters = filters;
    ApplyFilters();
}

std::vector<TagFilterOption> InventoryItemScroller::GetAvailableTagFilters(const std::string& tabId) const {
    return _filterEngine ? _filterEngine->GetAvailableTagFilters(tabId) : std::vector<TagFilterOption>{};
}

void InventoryItemScroller::ApplyFilters() {
    std::vector<InventoryItemData> items =
        _filterEngine ? _filterEngine->ApplyFilters(_currentTabId, _activeTagFilters) : std::vector<InventoryItemData>{};
    std::string joined;
    for (const std::string& f : _activeTagFilters) {
        joined += (joined.empty() ? "" : ", ") + f;
    }
    engine::Log::Info(base::Format("[InventoryItemScroller] ApplyFilters('{0}') — {1} items, filters: [{2}], "
                                   "invoking DefaultSelected: {3}",
                                   _currentTabId, static_cast<int>(items.size()), joined,
                                   items.empty() ? std::string("none") : items.front().id));
    // The grid is populated before the event goes out, so listeners meet the new items. This runs
    // for an empty result too, ahead of the early return.
    Populate(&items);
    if (items.empty()) {
        engine::Log::Warning("[InventoryItemScroller] No items for tab '" + _currentTabId +
                             "' with active filters — DefaultSelected NOT invoked");
        return;
    }
    // The item lives in a local vector, so a listener that needs it after the call must keep its
    // own copy.
    DefaultSelected.Raise(items.front());
}

// Recomputes look, state and amount for the active cells. Call it after the loadout, effect
// charges or VIP status change. Cells with no item bound are skipped.
void InventoryItemScroller::RefreshEquippedState(const PlayerLoadout* loadout) {
    if (!loadout) {
        return;
    }
    for (InventoryItem* cell : ActiveCells()) {
        if (!cell || !cell->item) {
            continue;
        }
        const InventoryItemData& item = *cell->item;
        cell->SetEquippedLook(loadout->IsEquipped(&item));
        std::string locked;
        const ItemEquipeState state = InventoryItemStateResolver::Resolve(&item, loadout, locked);
        // Effect cues show their remaining charges, which come from the charge service; other
        // items show the amount held in the loadout.
        const int amount =
            IsEffectCue(item) ? match::CueShotEffectChargeService::GetCharges(item.id) : loadout->GetConsumableAmount(&item);
        cell->SetState(state, locked, amount);
    }
}

// The item plays no part in the choice: any pooled cell will do, because BindCell fills it later.
// Returns null when no pool is set.
InventoryItem* InventoryItemScroller::RequestCellForItem(const InventoryItemData&) {
    if (!itemPoolSO) {
        engine::Log::Error("InventoryItemScroller: itemPoolSO is null.");
        return nullptr;
    }
    return itemPoolSO->Request().Get();
}

void InventoryItemScroller::ReturnCell(InventoryItem* cell) {
    if (itemPoolSO && cell) {
        itemPoolSO->Return(engine::Ref<InventoryItem>(cell));
    }
}

void InventoryItemScroller::BindCell(InventoryItem* cell, const InventoryItemData& item) { cell->Bind(item); }

// The order on a click is fixed: the cell is marked selected, then the grid's handler runs, then
// SelectionChanged is raised, so its listeners see the selection already made. Nothing happens if
// the scroller is gone by then.
engine::HandlerId InventoryItemScroller::SubscribeClick(InventoryItem* cell, ClickHandler handler) {
    engine::Ref<InventoryItemScroller> self(this);
    engine::Ref<InventoryItem> pressed(cell);
    const engine::HandlerId id = cell->Subscribe([self, pressed, handler](const InventoryItemData& item) {
        if (!self) {
            return;
        }
        self->SelectCell(pressed.Get());
        handler(item);
        self->SelectionChanged.Raise(item);
    });
    // Keyed by cell, so a second subscription on the same cell replaces the remembered id.
    _cellClickHandlers[cell] = id;
    return id;
}

void InventoryItemScroller::UnsubscribeClick(InventoryItem* cell, engine::HandlerId handler) {
    cell->Unsubscribe(handler);
    _cellClickHandlers.erase(cell);
}

void InventoryItemScroller::SetSelected(InventoryItem* cell, bool selected) { cell->SetSelected(selected); }

} // namespace economy
