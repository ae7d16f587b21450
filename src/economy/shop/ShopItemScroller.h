/*
 * Declares the shop list as a catalog grid whose cells come from four section pools, together with
 * the state of its scroll animation. The grid overrides supply and take back cells, while
 * OnTabSelected and ScrollToAnimated start a scroll that Update advances. A drag cancels that
 * scroll, so the user's finger and the animation do not both move the content.
 */
#pragma once

#include "economy/cells/ItemCells.h"
#include "economy/cells/ShopItemData.h"
#include "engine/core/Event.h"
#include "engine/ui/EventSystem.h"
#include "foundation/widgets/CatalogGridBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class ScrollRect;
}
namespace foundation {
class Tab;
class UITabBar;
} // namespace foundation
namespace Tavrin::Network::Api {
struct ShopItem;
}

namespace economy {

// The shop's one vertical list: the cards of the shop table in four sections, each from its own pool under its
// own container, and a smooth scroll to a section when its tab is chosen.
class ShopItemScroller
    : public engine::Cloneable<ShopItemScroller, foundation::CatalogGridBase<ShopItemData, ShopItemCell>>,
      public engine::IBeginDragHandler,
      public engine::IEndDragHandler {
public:
    struct SectionAnchor {
        engine::Ref<foundation::Tab> tab;
        engine::Ref<engine::RectTransform> anchor;
    };
    using Pool = std::shared_ptr<Kavo::UI::Scroll::ShopItemPoolSO>;

    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<foundation::UITabBar> tabBar;
    // Searched in order for a chosen tab. When left empty it is filled in Awake from the two lists
    // below.
    std::vector<SectionAnchor> sectionAnchors;
    // The template sets the anchors as two lists of the same order.
    std::vector<engine::Ref<foundation::Tab>> anchorTabs;
    std::vector<engine::Ref<engine::RectTransform>> anchorRects;
    // Any of these may be unset; the cards of that section then go under the grid's content.
    engine::Ref<engine::RectTransform> dealsContainer, vipContainer, cashContainer, coinsContainer;
    float scrollDuration = 0.35f;
    // A positive value leaves that much room above the target.
    float scrollTopPadding = 0;
    // Raised on a tap, after the cell is selected and before the grid's click handler runs.
    engine::Event<const ShopItemData&> SelectionChanged;

    // The four pools share one type, so the compiler does not catch a swapped pair: the order is
    // vip, deals, coins, cash.
    void Initialize(Pool vip, Pool deals, Pool coins, Pool cash);
    void OnTabSelected(const std::string& tabId);
    void ScrollToAnimated(engine::RectTransform* target, float duration, float topPadding);
    // Leaves the content where it is and does not jump to the end position.
    void CancelScrollAnimation() { scrolling_ = false; }
    bool IsScrolling() const { return scrolling_; }
    float GetDesiredContentY(engine::RectTransform* target, float topPadding) const;
    const std::vector<ShopItemData>& AllItems() const { return _allItems; }

    static ShopSection GetShopSectionFromTAGS(const std::vector<std::string>& tags);
    static ShopItemData FromShopRow(const Tavrin::Network::Api::ShopItem& row);

    // Without this, Update would overwrite the dragged position in each frame until the scroll
    // ended.
    void OnBeginDrag(engine::PointerEventData&) override { CancelScrollAnimation(); }
    void OnEndDrag(engine::PointerEventData&) override {}

    ShopItemCell* RequestCellForItem(const ShopItemData& item) override;
    void ReturnCell(ShopItemCell* cell) override;
    void BindCell(ShopItemCell* cell, const ShopItemData& item) override;
    engine::HandlerId SubscribeClick(ShopItemCell* cell, ClickHandler handler) override;
    void UnsubscribeClick(ShopItemCell* cell, engine::HandlerId handler) override;
    engine::RectTransform* GetParentForItem(const ShopItemData& item) override;
    void SetSelected(ShopItemCell* cell, bool selected) override;

protected:
    void Awake() override;
    void Update() override;

private:
    Pool PoolFor(ShopSection section) const;

    Pool vip_, deals_, coins_, cash_;
    // Ordered by section once Initialize has run, and handed to the grid by pointer.
    std::vector<ShopItemData> _allItems;
    std::map<ShopItemCell*, engine::HandlerId> _cellClickHandlers;
    // The running scroll animation.
    bool scrolling_ = false;
    // The fraction of the scroll done, which may pass 1 on the last step, and its length in
    // seconds, above zero while a scroll runs.
    float t_ = 0, duration_ = 0;
    // Both share the same x, so only the vertical position changes.
    engine::Vector2 start_{}, end_{};
};

} // namespace economy
