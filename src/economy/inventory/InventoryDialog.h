#pragma once

#include "economy/cells/InventoryItemData.h"
#include "economy/inventory/InventoryFilterEngine.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"
#include "foundation/ui/UserInterface.h"

#include <memory>
#include <string>

namespace foundation {
class UITabBar;
}
namespace Kavo::UI::Scroll {
class InventoryItemPoolSO;
}

namespace economy {

class InventoryActions;
class InventoryItemScroller;
class InventoryPreviewPanel;
class TagFilterChipBar;
struct PlayerLoadout;

// The page "Inventory": a tab per item kind, filter chips, the item grid and the preview with its one action
// (buy, equip, buy effect charges, VIP). It keeps a loadout of its own, refilled from the stored user data at
// every start.
class InventoryDialog : public Zolt::UI::Controller::UserInterface {
public:
    std::shared_ptr<Kavo::UI::Scroll::InventoryItemPoolSO> itemPoolSO;
    engine::Ref<InventoryItemScroller> itemScroller;
    engine::Ref<InventoryPreviewPanel> previewPanel;
    engine::Ref<foundation::UITabBar> tabBar;
    engine::Ref<TagFilterChipBar> tagFilterChipBar;

    static inline engine::Event<const std::string&, const std::string&, const std::string&, float>
        OnInventoryItemPurchased; // item type, item id, currency id, amount paid
    static inline engine::Event<const std::string&, const std::string&> OnItemEquipped; // item type, item id
    static inline engine::Event<const std::string&> OnItemPreviewExited;               // the item shown last

    InventoryDialog();
    ~InventoryDialog() override;

    void OnTabSelected(const std::string& tabId);
    void OnTagFiltersChanged(const FilterSet& filters);
    void OnSelectionChanged(const InventoryItemData& item);
    engine::Task<void> OnDefaultSelected(InventoryItemData item);
    engine::Task<void> Equip(InventoryItemData item);
    engine::Task<void> Buy(InventoryItemData item);
    void OnVIPRequested(const InventoryItemData& item);
    void OnVIPStatusChanged(bool isVip);

    PlayerLoadout& Loadout() { return *_loadout; }
    const std::string& LastSelectedItemKey() const { return _lastSelectedItemKey; }
    // A buy or equip request of this page is on its way.
    bool RequestInFlight() const;

    void Destroy() override;
    static void ResetEvents();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowState(const InventoryItemData& item);
    void Attach();
    void Detach();

    std::shared_ptr<PlayerLoadout> _loadout;
    std::unique_ptr<InventoryActions> actions_;
    std::string _lastSelectedItemKey;
    engine::CancellationTokenSource lifetime_;
    int selectionGeneration_ = 0; // a default selection that waited past a newer tab, filter or press is dropped
    struct Handlers;
    std::unique_ptr<Handlers> handlers_;
};

// Makes the page, its grid, cells, chips, preview panel and preview views known to templates (once).
void RegisterInventoryPage();

} // namespace economy
