/*
 * Ties a page's tab bar, filter chips, item list and preview panel together and passes buy and
 * equip presses on to InventoryActions. Start fills the page's loadout from the local database
 * before it selects the first tab; from then on, selections flow from the list to the panel, with
 * states resolved against that loadout. Tab, filter and item changes raise selectionGeneration_,
 * which lets a preview load that finishes late notice it was overtaken. Coroutines hold a Ref to
 * the page and test it after each wait, since the page may be gone by then.
 */
#include "economy/inventory/InventoryDialog.h"

#include "base/StaticResets.h"
#include "economy/inventory/InventoryActions.h"
#include "economy/inventory/InventoryItemScroller.h"
#include "economy/inventory/InventoryPreviewPanel.h"
#include "economy/inventory/InventoryPreviewViews.h"
#include "economy/inventory/TagFilterChipBar.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/models/PlayerLoadout.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/UITabBar.h"
#include "foundation/widgets/WidgetComponents.h"
#include "match/cueeffects/CueShotEffectChargeService.h"
#include "match/cueeffects/CueShotEffectRegistry.h"
#include "net/auth/Authenticator.h"

namespace economy {

using Tavrin::Network::Auth::Authenticator;

// One id per subscription; 0 means not subscribed, which is what Detach tests.
struct InventoryDialog::Handlers {
    engine::HandlerId tab = 0, selection = 0, defaultSelection = 0, equip = 0, buy = 0, vip = 0, vipStatus = 0,
                      chips = 0;
};

// The page and its actions share one PlayerLoadout, so what a reply changes is there for the next
// RefreshEquippedState. Members initialize in declaration order, so _loadout has to be declared
// before actions_, which copies it.
InventoryDialog::InventoryDialog()
    : _loadout(std::make_shared<PlayerLoadout>()), actions_(std::make_unique<InventoryActions>(_loadout)),
      handlers_(std::make_unique<Handlers>()) {}

// Defaulted here, where Handlers and InventoryActions are complete types, as their unique_ptr
// members require for deletion.
InventoryDialog::~InventoryDialog() = default;

bool InventoryDialog::RequestInFlight() const { return actions_->InFlight(); }

// The events are static and outlive any one page, so their subscribers stay until removed or
// cleared here.
void InventoryDialog::ResetEvents() {
    OnInventoryItemPurchased.Clear();
    OnItemEquipped.Clear();
    OnItemPreviewExited.Clear();
}

void InventoryDialog::Awake() {
    UserInterface::Awake();
    if (previewPanel) {
        // The panel turns its button back on only while no request of this page runs.
        previewPanel->requestInFlight = [actions = actions_.get()] { return actions->InFlight(); };
    }
}

void InventoryDialog::Start() {
    UserInterface::Start();
    engine::Log::Info("[InventoryDialog] Start — loading loadout");
    using User = foundation::LocalDB::Queries::User;
    // Missing local data becomes an empty list, and the page opens with nothing owned instead of
    // failing.
    _loadout->equipables = User::GetEquippables().value_or(std::vector<Tavrin::Network::Api::UserEquippable>{});
    _loadout->consumables = User::GetConsumables().value_or(std::vector<Tavrin::Network::Api::UserConsumable>{});
    // Has to follow both assignments, since it works from the lists just loaded.
    _loadout->RebuildLoadout();
    if (itemScroller) {
        itemScroller->Initialize(itemPoolSO);
    }
    // Selecting a tab comes last because OnTabSelected uses the loadout and the scroller prepared
    // above.
    if (tabBar && !tabBar->Tabs().empty() && tabBar->Tabs().front()) {
        const std::string id = tabBar->Tabs().front()->tabId;
        engine::Log::Info("[InventoryDialog] Start — selecting first tab '" + id + "'");
        tabBar->SelectTab(id, true);
    } else {
        engine::Log::Warning("[InventoryDialog] Start — tabBar or tabs missing!");
    }
}

void InventoryDialog::OnEnable() {
    UserInterface::OnEnable();
    Attach();
}

void InventoryDialog::OnDisable() {
    Detach();
    UserInterface::OnDisable();
}

// Detach may already have run in OnDisable; the ids are then 0 and it does nothing. Cancel signals
// the token that Buy and Equip pass to their requests.
void InventoryDialog::OnDestroy() {
    Detach();
    lifetime_.Cancel();
    UserInterface::OnDestroy();
}

void InventoryDialog::Attach() {
    // Makes a repeated Attach harmless: old handlers go first, so no event is handled twice.
    Detach();
    engine::Ref<InventoryDialog> self(this);
    Handlers& h = *handlers_;
    if (tabBar) {
        h.tab = tabBar->TabSelected.Subscribe([this](const std::string& id) { OnTabSelected(id); });
    }
    if (itemScroller) {
        h.selection = itemScroller->SelectionChanged.Subscribe([this](const InventoryItemData& item) {
            // Marks a default selection that is still loading as overtaken, before the pressed
            // item is shown.
            ++selectionGeneration_;
            OnSelectionChanged(item);
        });
        h.defaultSelection = itemScroller->DefaultSelected.Subscribe(
            [this](const InventoryItemData& item) { OnDefaultSelected(item).Forget(); });
    }
    if (previewPanel) {
        h.equip = previewPanel->EquipRequested.Subscribe([this](const InventoryItemData& i) { Equip(i).Forget(); });
        h.buy = previewPanel->BuyRequested.Subscribe([this](const InventoryItemData& i) { Buy(i).Forget(); });
        h.vip = previewPanel->VIPRequested.Subscribe([this](const InventoryItemData& i) { OnVIPRequested(i); });
    }
    // This event is static and can outlive the page, so its handler tests a Ref first. The
    // handlers on the page's own widgets capture this directly.
    h.vipStatus = Authenticator::OnVIPStatusChanged.Subscribe([self](bool vip) {
        if (self) {
            self->OnVIPStatusChanged(vip);
        }
    });
    if (tagFilterChipBar) {
        h.chips = tagFilterChipBar->FiltersChanged.Subscribe([this](const FilterSet& f) { OnTagFiltersChanged(f); });
    }
}

void InventoryDialog::Detach() {
    Handlers& h = *handlers_;
    // The id is reset even when the widget is gone, so a stale id is never used against a later
    // event.
    auto off = [](auto* event, engine::HandlerId& id) {
        if (id != 0 && event) {
            event->Unsubscribe(id);
        }
        id = 0;
    };
    off(tabBar ? &tabBar->TabSelected : nullptr, h.tab);
    off(itemScroller ? &itemScroller->SelectionChanged : nullptr, h.selection);
    off(itemScroller ? &itemScroller->DefaultSelected : nullptr, h.defaultSelection);
    off(previewPanel ? &previewPanel->EquipRequested : nullptr, h.equip);
    off(previewPanel ? &previewPanel->BuyRequested : nullptr, h.buy);
    off(previewPanel ? &previewPanel->VIPRequested : nullptr, h.vip);
    off(&Authenticator::OnVIPStatusChanged, h.vipStatus);
    off(tagFilterChipBar ? &tagFilterChipBar->FiltersChanged : nullptr, h.chips);
}

// The panel and the remembered key are cleared before the scroller changes tab, so a selection the
// scroller raises while doing so is not wiped. Equipped marks are refreshed after the new tab's
// items are in place.
void InventoryDialog::OnTabSelected(const std::string& tabId) {
    engine::Log::Info("[InventoryDialog] OnTabSelected('" + tabId + "')");
    ++selectionGeneration_;
    if (previewPanel) {
        previewPanel->Clear();
    }
    _lastSelectedItemKey.clear();
    if (!itemScroller) {
        return;
    }
    itemScroller->OnTabSelected(tabId);
    itemScroller->RefreshEquippedState(_loadout.get());
    if (tagFilterChipBar) {
        // The chips depend on the tab, so they are rebuilt here; OnTagFiltersChanged leaves them
        // alone.
        const auto chips = itemScroller->GetAvailableTagFilters(tabId);
        tagFilterChipBar->Populate(&chips);
    }
}

void InventoryDialog::OnTagFiltersChanged(const FilterSet& filters) {
    ++selectionGeneration_;
    if (previewPanel) {
        previewPanel->Clear();
    }
    _lastSelectedItemKey.clear();
    if (itemScroller) {
        itemScroller->OnTagFilterChanged(filters);
        itemScroller->RefreshEquippedState(_loadout.get());
    }
}

// Takes the item by value because the caller does not wait: the coroutine needs its own copy after
// the event's reference has ended.
engine::Task<void> InventoryDialog::OnDefaultSelected(InventoryItemData item) {
    engine::Log::Info("[InventoryDialog] OnDefaultSelected('" + item.id + "')");
    // Remembers its own number to compare after the load. If this call raises the counter from 4
    // to 5 and a press during the load makes it 6, then 5 no longer matches and the default item
    // is not shown over the player's choice.
    const int generation = ++selectionGeneration_;
    engine::Ref<InventoryDialog> self(this);
    if (previewPanel) {
        co_await previewPanel->LoadPreviewViewAsync(item);
    }
    if (!self) {
        co_return;
    }
    if (generation != selectionGeneration_) {
        // A press while the preview object loaded: it shows that item, now in the new object.
        if (previewPanel && previewPanel->CurrentItem()) {
            // Copied first, as CurrentItem points at the panel's item and Show is about to set
            // that item again.
            const InventoryItemData current = *previewPanel->CurrentItem();
            previewPanel->Show(&current);
            ShowState(current);
        }
        co_return;
    }
    OnSelectionChanged(item);
}

// Adds the effect data to a copy, leaving the list's item untouched. Without effectPackKey,
// InventoryActions treats a cue as an ordinary item and reports the loadout's amount in place of
// its charges.
void InventoryDialog::OnSelectionChanged(const InventoryItemData& selected) {
    _lastSelectedItemKey = selected.id;
    InventoryItemData item = selected;
    if (item.type == "Cue") {
        if (const auto* def = match::CueShotEffectRegistry::GetByCueKey(item.id)) {
            item.effectPackKey = def->effectPackKey;
            item.effectName = def->effectName;
            item.effectNameFa = def->effectNameFa;
            item.effectCharges = match::CueShotEffectChargeService::GetCharges(item.id);
            item.effectPackSize = match::CueShotEffectChargeService::GetPackSize(item.id);
        }
    }
    if (!previewPanel) {
        return;
    }
    // Show comes first; ShowState then sets the state, amount and price for the item now
    // displayed.
    previewPanel->Show(&item);
    ShowState(item);
}

// Needs a non-null previewPanel, which its callers check. The locked-level text is written when
// Resolve supplies one and is otherwise left as it was.
void InventoryDialog::ShowState(const InventoryItemData& item) {
    std::string locked;
    const ItemEquipeState state = actions_->Resolve(item, locked);
    if (!locked.empty()) {
        previewPanel->SetLockedLevelText(locked);
    }
    previewPanel->SetEquippedState(state);
    previewPanel->SetConsumableAmount(actions_->AmountOf(item));
    if (state == ItemEquipeState::Replenish && !item.effectPackKey.empty()) {
        previewPanel->SetReplenishPriceText(InventoryActions::EffectPackPriceText(item.effectPackKey));
    }
}

// The by-value item lives in this coroutine's frame, which keeps the reference passed to
// InventoryActions::Buy valid through the wait.
engine::Task<void> InventoryDialog::Buy(InventoryItemData item) {
    // Tested before the button is switched off: the request already running restores the button
    // when it ends.
    if (actions_->InFlight()) {
        co_return;
    }
    engine::Ref<InventoryDialog> self(this);
    if (previewPanel) {
        previewPanel->EnableActionButton(false);
    }
    const InventoryActions::Result r = co_await actions_->Buy(item, lifetime_.Token());
    if (!self || !previewPanel) {
        co_return;
    }
    const InventoryItemData* shown = previewPanel->CurrentItem();
    // The player may have picked another item during the request. The panel then keeps showing
    // that one, and the purchase changes just the marks in the list.
    const bool same = shown && shown->id == item.id;
    if (r.outcome == InventoryActions::Outcome::Bought) {
        if (same) {
            if (!r.lockedLevelText.empty()) {
                previewPanel->SetLockedLevelText(r.lockedLevelText);
            }
            // Uses the state chosen by InventoryActions::Buy, not a fresh Resolve, so a consumable
            // stays on Buy.
            previewPanel->SetEquippedState(r.state);
            previewPanel->SetConsumableAmount(r.amount);
            if (r.state == ItemEquipeState::Replenish) {
                previewPanel->SetReplenishPriceText(InventoryActions::EffectPackPriceText(item.effectPackKey));
            }
        }
        if (itemScroller) {
            itemScroller->RefreshEquippedState(_loadout.get());
        }
    }
    // The state decides whether the button takes presses again.
    previewPanel->SetEquippedState(previewPanel->CurrentState());
}

engine::Task<void> InventoryDialog::Equip(InventoryItemData item) {
    if (actions_->InFlight()) {
        co_return;
    }
    engine::Ref<InventoryDialog> self(this);
    if (previewPanel) {
        previewPanel->EnableActionButton(false);
    }
    const InventoryActions::Result r = co_await actions_->Equip(item, lifetime_.Token());
    if (!self || !previewPanel) {
        co_return;
    }
    const InventoryItemData* shown = previewPanel->CurrentItem();
    // Except after a failure, the state is resolved again from the loadout. On failure, or if
    // another item is shown, the panel's present state is set again, which lets the button take
    // presses once more.
    if (r.outcome != InventoryActions::Outcome::Failed && shown && shown->id == item.id) {
        ShowState(*shown);
    } else {
        previewPanel->SetEquippedState(previewPanel->CurrentState());
    }
    if (itemScroller) {
        itemScroller->RefreshEquippedState(_loadout.get());
    }
}

void InventoryDialog::OnVIPRequested(const InventoryItemData&) {
    Zolt::UI::Controller::UIController::ShowDialogAsync("VIPOffer", Zolt::UI::Controller::UIShowType::STACK);
}

// The new status value is not used; the list marks and the shown item's state are worked out
// afresh.
void InventoryDialog::OnVIPStatusChanged(bool) {
    if (itemScroller) {
        itemScroller->RefreshEquippedState(_loadout.get());
    }
    if (previewPanel && previewPanel->CurrentItem()) {
        const InventoryItemData current = *previewPanel->CurrentItem();
        ShowState(current);
    }
}

void InventoryDialog::Destroy() {
    // Raised before the base class tears the page down. The key is empty if no item was selected
    // since the last tab or filter change, and then no exit is reported.
    if (!_lastSelectedItemKey.empty()) {
        OnItemPreviewExited.Raise(_lastSelectedItemKey);
    }
    UserInterface::Destroy();
}

void RegisterInventoryPage() {
    // The static initializer runs on the first call alone, so the function may be called
    // repeatedly without registering a component twice.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        foundation::RegisterWidgetComponents();
        RegisterItemCellContentTypes();
        RegisterInventoryPreviewViews();
        auto& r = engine::ComponentRegistry::Shared();
        {
            // PageFields adds the fields shared by pages to the same builder before the
            // inventory's own. The strings are the names the fields are registered under, so
            // renaming a member does not change them.
            auto b = r.Register<InventoryDialog>("InventoryDialog");
            Zolt::UI::Controller::PageFields(b);
            b.Field("itemPoolSO", &InventoryDialog::itemPoolSO)
                .Field("itemScroller", &InventoryDialog::itemScroller)
                .Field("previewPanel", &InventoryDialog::previewPanel)
                .Field("tabBar", &InventoryDialog::tabBar)
                .Field("tagFilterChipBar", &InventoryDialog::tagFilterChipBar);
        }
        r.Register<InventoryItemScroller>("InventoryItemScroller").Field("content", &InventoryItemScroller::content);
        r.Register<TagFilterChipBar>("TagFilterChipBar")
            .Field("chipPrefab", &TagFilterChipBar::chipPrefab)
            .Field("chipContainer", &TagFilterChipBar::chipContainer)
            .Field("hideContainerWhenEmpty", &TagFilterChipBar::hideContainerWhenEmpty);
        r.Register<InventoryPreviewPanel>("InventoryPreviewPanel")
            .Field("currencyIcon", &InventoryPreviewPanel::currencyIcon)
            .Field("titleText", &InventoryPreviewPanel::titleText)
            .Field("subtitleText", &InventoryPreviewPanel::subtitleText)
            .Field("priceText", &InventoryPreviewPanel::priceText)
            .Field("previewRoot", &InventoryPreviewPanel::previewRoot)
            .Field("actionButton", &InventoryPreviewPanel::actionButton);
        return true;
    }();
    (void)once;
}

} // namespace economy

// Initializing this constant is what registers ResetEvents, during static initialization; its
// value is not read here.
const bool resetAfterEachTest = base::StaticResets::Add("InventoryDialog", &economy::InventoryDialog::ResetEvents);
