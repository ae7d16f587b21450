/*
 * Runs the shop page by connecting its tab bar, its item list and the purchase notice. While the
 * page is enabled, tab choices pass through it to the scroller, a selection is remembered by key
 * and a click opens the notice. The remembered key is announced when the page is destroyed.
 * Registration binds the page's fields and the scroller's to names.
 */
#include "economy/shop/ShopDialog.h"

#include "base/StaticResets.h"
#include "economy/shop/PurchaseNotice.h"
#include "economy/shop/ShopItemScroller.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/widgets/Tab.h"
#include "foundation/widgets/UITabBar.h"
#include "foundation/widgets/WidgetComponents.h"

namespace economy {

// Defined here, so that a subscriber links the reset below.
engine::Event<> ShopDialog::OnShopOpened;
engine::Event<const std::string&> ShopDialog::OnItemPreviewExited;

// The handlers capture this page, so OnDisable has to remove them. The opened event comes last,
// when the page already listens to its widgets, and is raised at each enabling, not just the
// first.
void ShopDialog::OnEnable() {
    UserInterface::OnEnable();
    if (tabBar) {
        tabHandler_ = tabBar->TabSelected.Subscribe([this](const std::string& id) { OnTabSelected(id); });
    }
    if (itemScroller) {
        selectionHandler_ =
            itemScroller->SelectionChanged.Subscribe([this](const ShopItemData& item) { OnSelectionChanged(&item); });
        clickHandler_ = itemScroller->ItemClicked.Subscribe([this](const ShopItemData& item) { OnItemClicked(item); });
    }
    if (OnShopOpened.HasHandlers()) {
        OnShopOpened.SafeRaise();
    }
}

void ShopDialog::OnDisable() {
    if (tabBar && tabHandler_) {
        tabBar->TabSelected.Unsubscribe(tabHandler_);
    }
    if (itemScroller) {
        itemScroller->SelectionChanged.Unsubscribe(selectionHandler_);
        itemScroller->ItemClicked.Unsubscribe(clickHandler_);
    }
    // Zero means not subscribed, which is what the tab bar check above tests. The base class is
    // disabled last, the reverse of OnEnable.
    tabHandler_ = selectionHandler_ = clickHandler_ = 0;
    UserInterface::OnDisable();
}

void ShopDialog::Start() {
    UserInterface::Start();
    if (itemScroller) {
        // The order here is VIP, deals, coins, cash, unlike the declaration and the registration.
        // All four pools have the same type, so a swap would still compile. The list is filled
        // before a tab is selected, so that the selection finds its sections in place.
        itemScroller->Initialize(itemPoolSOVIP, itemPoolSODeals, itemPoolSOCoins, itemPoolSOCash);
    }
    if (tabBar && !tabBar->Tabs().empty() && tabBar->Tabs().front()) {
        tabBar->SelectTab(tabBar->Tabs().front()->tabId, true);
    }
}

void ShopDialog::OnTabSelected(const std::string& tabId) {
    if (itemScroller) {
        itemScroller->OnTabSelected(tabId);
    }
}

// A null item clears the key, and Destroy then announces nothing.
void ShopDialog::OnSelectionChanged(const ShopItemData* item) { _lastSelectedItemKey = item ? item->id : ""; }

void ShopDialog::OnItemClicked(const ShopItemData&) { PurchaseNotice::Show(); }

void ShopDialog::Destroy() {
    // Announced on destruction and not on disabling, so hiding the page does not count as leaving
    // the preview. It comes before the base class tears the page down.
    if (!_lastSelectedItemKey.empty() && OnItemPreviewExited.HasHandlers()) {
        OnItemPreviewExited.SafeRaise(_lastSelectedItemKey);
    }
    UserInterface::Destroy();
}

void RegisterShopPage() {
    // The initializer of a local static runs once, even if first calls overlap, so repeated calls
    // do not register the types again.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        foundation::RegisterWidgetComponents();
        RegisterItemCellContentTypes();
        auto& r = engine::ComponentRegistry::Shared();
        {
            // The base page's fields are added to the same builder before the shop's own. Each
            // name is a string separate from its member, so renaming a member leaves the
            // registered name as it was.
            auto b = r.Register<ShopDialog>("ShopDialog");
            Zolt::UI::Controller::PageFields(b);
            b.Field("itemPoolSODeals", &ShopDialog::itemPoolSODeals)
                .Field("itemPoolSOVIP", &ShopDialog::itemPoolSOVIP)
                .Field("itemPoolSOCoins", &ShopDialog::itemPoolSOCoins)
                .Field("itemPoolSOCash", &ShopDialog::itemPoolSOCash)
                .Field("itemScroller", &ShopDialog::itemScroller)
                .Field("tabBar", &ShopDialog::tabBar);
        }
        r.Register<ShopItemScroller>("ShopItemScroller")
            .Field("content", &ShopItemScroller::content)
            .Field("scrollRect", &ShopItemScroller::scrollRect)
            .Field("tabBar", &ShopItemScroller::tabBar)
            .Field("anchorTabs", &ShopItemScroller::anchorTabs)
            .Field("anchorRects", &ShopItemScroller::anchorRects)
            .Field("dealsContainer", &ShopItemScroller::dealsContainer)
            .Field("vipContainer", &ShopItemScroller::vipContainer)
            .Field("cashContainer", &ShopItemScroller::cashContainer)
            .Field("coinsContainer", &ShopItemScroller::coinsContainer)
            .Field("scrollDuration", &ShopItemScroller::scrollDuration)
            .Field("scrollTopPadding", &ShopItemScroller::scrollTopPadding);
        return true;
    }();
    (void)once;
}

} // namespace economy

// Both events are static and outlive any page, so subscribers would otherwise carry over from one
// test to the next. This initializer adds their clearing to the shared resets.
const bool resetShopAfterEachTest = base::StaticResets::Add("ShopDialog", &economy::ShopDialog::ResetEvents);
