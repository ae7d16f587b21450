/*
 * Turns the rows of the shop table into cards sorted by section and supplies the base grid with a
 * cell, a parent and a click handler for a card. A row's tags choose its section, and the section
 * chooses both the pool and the container, so taking and returning a cell must agree on it.
 * Initialize hands over the pools before it fills the list. Scrolling runs apart from this: a
 * chosen tab is looked up among the anchors, the content position is computed once, and Update
 * moves the content there over the following frames.
 */
#include "economy/shop/ShopItemScroller.h"

#include "base/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/models/ShopItem.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/util/StringExtensions.h"
#include "foundation/widgets/Tab.h"

#include <algorithm>

namespace economy {

namespace {

bool Has(const std::vector<std::string>& tags, std::string_view tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// Marks the one card of a pack section that gives the most per toman; a section of one card has no best value.
void MarkBestValue(std::vector<ShopItemData>& items, ShopSection section) {
    ShopItemData* best = nullptr;
    double bestRate = 0;
    int count = 0;
    for (ShopItemData& item : items) {
        // Skipping prices of zero or less also keeps the division below from dividing by zero.
        if (item.section != section || item.priceAmount <= 0) {
            continue;
        }
        ++count;
        const double amount = section == ShopSection::Coins ? item.coins : item.cash;
        // Computed as double so that small rates stay apart: 100 coins for 10000 give 0.01, 500
        // coins for 45000 give about 0.011, and the second card wins.
        const double rate = amount / static_cast<double>(item.priceAmount);
        // The strict comparison leaves the mark on the earlier card when two rates are equal.
        if (!best || rate > bestRate) {
            best = &item;
            bestRate = rate;
        }
    }
    if (best && count > 1) {
        best->isBestValue = true;
    }
}

} // namespace

// The order of the checks decides rows with several tags: VIP, PACK and COIN together give VIP,
// and PACK with both COIN and CASH gives Coins. PACK alone ends in None.
ShopSection ShopItemScroller::GetShopSectionFromTAGS(const std::vector<std::string>& tags) {
    if (tags.empty()) {
        return ShopSection::None;
    }
    if (Has(tags, "BUNDLE")) {
        return ShopSection::Deals;
    }
    if (Has(tags, "VIP")) {
        return ShopSection::VIP;
    }
    if (Has(tags, "PACK") && Has(tags, "COIN")) {
        return ShopSection::Coins;
    }
    if (Has(tags, "PACK") && Has(tags, "CASH")) {
        return ShopSection::Cash;
    }
    return ShopSection::None;
}

ShopItemData ShopItemScroller::FromShopRow(const Tavrin::Network::Api::ShopItem& row) {
    ShopItemData d;
    d.id = row.key;
    d.section = GetShopSectionFromTAGS(row.tags);
    d.title = row.name;
    d.currency = ShopCurrency::RealMoney;
    d.realPriceText =
        foundation::StringExtensions::ReverseNumberWithSeparator(base::Format("{0:N0}", row.price)) + " تومان";
    d.priceAmount = row.price;
    // The tags that chose the section also travel on as the card's perks.
    d.perks = row.tags;
    d.coins = row.coin;
    d.cash = row.cash;
    return d;
}

void ShopItemScroller::Awake() {
    CatalogGridBase::Awake();
    // Anchors that are already set win. Otherwise the two lists are paired by index, and entries
    // beyond the shorter one are dropped.
    if (sectionAnchors.empty()) {
        for (size_t i = 0; i < anchorTabs.size() && i < anchorRects.size(); ++i) {
            sectionAnchors.push_back({anchorTabs[i], anchorRects[i]});
        }
    }
}

void ShopItemScroller::Initialize(Pool vip, Pool deals, Pool coins, Pool cash) {
    vip_ = std::move(vip);
    deals_ = std::move(deals);
    coins_ = std::move(coins);
    cash_ = std::move(cash);
    // A section lacking either its pool or its container is skipped, so its pool keeps the root it
    // had.
    auto root = [](const Pool& p, const engine::Ref<engine::RectTransform>& r) {
        if (p && r) {
            p->OverridePoolRoot(r.Get());
        }
    };
    root(deals_, dealsContainer);
    root(vip_, vipContainer);
    root(coins_, coinsContainer);
    root(cash_, cashContainer);
    _allItems.clear();
    if (auto rows = foundation::LocalDB::Queries::Settings::GetShopItemsSettings()) {
        for (const auto& row : *rows) {
            _allItems.push_back(FromShopRow(row));
        }
    }
    // The sort is stable, so cards within one section keep the order of the table.
    std::stable_sort(_allItems.begin(), _allItems.end(), [](const ShopItemData& a, const ShopItemData& b) {
        return static_cast<int>(a.section) < static_cast<int>(b.section);
    });
    // The marks are set before Populate, so the cells bind items that already carry them.
    MarkBestValue(_allItems, ShopSection::Coins);
    MarkBestValue(_allItems, ShopSection::Cash);
    Populate(&_allItems);
}

ShopItemScroller::Pool ShopItemScroller::PoolFor(ShopSection section) const {
    switch (section) {
    case ShopSection::Deals: return deals_;
    case ShopSection::VIP: return vip_;
    case ShopSection::Cash: return cash_;
    case ShopSection::Coins: return coins_;
    case ShopSection::None: break;
    }
    // A row of no known section still shows, as a deal card under the list's own content.
    return deals_;
}

ShopItemCell* ShopItemScroller::RequestCellForItem(const ShopItemData& item) {
    Pool pool = PoolFor(item.section);
    if (!pool) {
        engine::Log::Error("ShopItemScroller: no pool for the section of '" + item.id + "'.");
        return nullptr;
    }
    return pool->Request().Get();
}

void ShopItemScroller::ReturnCell(ShopItemCell* cell) {
    if (!cell) {
        return;
    }
    // The item still held by the cell tells which pool it came from, so it must not be cleared
    // before this call. A cell without an item goes to the deals pool.
    const ShopSection section = cell->item ? cell->item->section : ShopSection::Deals;
    if (Pool pool = PoolFor(section)) {
        pool->Return(engine::Ref<ShopItemCell>(cell));
    }
}

void ShopItemScroller::BindCell(ShopItemCell* cell, const ShopItemData& item) { cell->Bind(item); }

engine::HandlerId ShopItemScroller::SubscribeClick(ShopItemCell* cell, ClickHandler handler) {
    // The click callback may run after the scroller is gone, so it captures a reference it can
    // test instead of a bare this.
    engine::Ref<ShopItemScroller> self(this);
    engine::Ref<ShopItemCell> pressed(cell);
    const engine::HandlerId id = cell->Subscribe([self, pressed, handler](const ShopItemData& item) {
        if (!self) {
            return;
        }
        // The selection moves first, then the listeners of SelectionChanged hear of it, and the
        // grid's own handler runs last.
        self->SelectCell(pressed.Get());
        self->SelectionChanged.Raise(item);
        handler(item);
    });
    _cellClickHandlers[cell] = id;
    return id;
}

void ShopItemScroller::UnsubscribeClick(ShopItemCell* cell, engine::HandlerId handler) {
    cell->Unsubscribe(handler);
    _cellClickHandlers.erase(cell);
}

engine::RectTransform* ShopItemScroller::GetParentForItem(const ShopItemData& item) {
    engine::RectTransform* container = nullptr;
    switch (item.section) {
    case ShopSection::Deals: container = dealsContainer.Get(); break;
    case ShopSection::VIP: container = vipContainer.Get(); break;
    case ShopSection::Cash: container = cashContainer.Get(); break;
    case ShopSection::Coins: container = coinsContainer.Get(); break;
    case ShopSection::None: break;
    }
    // A section without a container puts its cards straight under the content.
    return container ? container : content.Get();
}

void ShopItemScroller::SetSelected(ShopItemCell* cell, bool selected) { cell->SetSelected(selected); }

void ShopItemScroller::OnTabSelected(const std::string& tabId) {
    for (const SectionAnchor& a : sectionAnchors) {
        if (a.tab && a.tab->tabId == tabId) {
            // A matching tab without an anchor ends the search and gets the same warning as an
            // unknown tab.
            if (!a.anchor) {
                break;
            }
            ScrollToAnimated(a.anchor.Get(), scrollDuration, scrollTopPadding);
            return;
        }
    }
    engine::Log::Warning("ShopItemScroller: No anchor for tabId='" + tabId + "'");
}

// Returns the content position that brings the target's top edge to the top of the view, less the
// padding, held within the scrollable range. A missing content or target gives 0.
float ShopItemScroller::GetDesiredContentY(engine::RectTransform* target, float topPadding) const {
    engine::RectTransform* c = scrollRect ? scrollRect->content.Get() : nullptr;
    if (!c || !target) {
        return 0;
    }
    // Cards added in this frame may not be laid out yet, so the layout is rebuilt before any
    // corner is measured.
    if (auto* layout = c->GetGameObject()->GetComponent<engine::LayoutGroup>()) {
        layout->ForceRebuild();
    }
    // The target's top edge, in the content's own space.
    engine::Vector3 corners[4];
    target->GetWorldCorners(corners);
    const float y = c->WorldToLocal({corners[1].x, corners[1].y}).y;
    const float height = c->Size().y;
    // The first term is the content's top edge in its own space. With pivot 1, height 1000, target
    // top at -300 and padding 20 this gives 0 + 300 - 20 = 280.
    const float desired = (1 - c->Pivot().y) * height - y - topPadding;
    engine::RectTransform* view = scrollRect->viewport ? scrollRect->viewport.Get()
                                                       : engine::RectTransform::Of(scrollRect->GetTransform());
    // Content shorter than the view would give a negative limit; raising it to 0 keeps the clamp
    // bounds in order. Height 1000 in a view of 600 allows at most 400.
    const float limit = std::max(0.0f, height - (view ? view->Size().y : 0.0f));
    return std::clamp(desired, 0.0f, limit);
}

void ShopItemScroller::ScrollToAnimated(engine::RectTransform* target, float duration, float topPadding) {
    if (!scrollRect || !scrollRect->content || !target) {
        return;
    }
    const float y = GetDesiredContentY(target, topPadding);
    // Leftover scroll momentum would fight the animation, so it is stopped before the start
    // position is read. A call during a running scroll therefore starts again from where the
    // content is now.
    scrollRect->StopMovement();
    start_ = scrollRect->content->AnchoredPosition();
    end_ = {start_.x, y};
    // A duration of zero or less jumps at once, which also keeps Update from dividing by it.
    if (duration <= 0) {
        scrollRect->content->SetAnchoredPosition(end_);
        scrolling_ = false;
        return;
    }
    duration_ = duration;
    t_ = 0;
    scrolling_ = true;
}

void ShopItemScroller::Update() {
    if (!scrolling_ || !scrollRect || !scrollRect->content) {
        scrolling_ = false;
        return;
    }
    // The step that reaches 1 is followed by one more frame, which sets the exact end position and
    // clears the flag.
    if (t_ >= 1) {
        scrollRect->content->SetAnchoredPosition(end_);
        scrolling_ = false;
        return;
    }
    // Unscaled time keeps the scroll moving while the game's time scale is zero.
    t_ += engine::Time::UnscaledDeltaTime() / duration_;
    const float t = std::clamp(t_, 0.0f, 1.0f);
    // Eases in, then out, with both halves meeting at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives
    // 1 - 0.25 / 2 = 0.875.
    const float e = t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    scrollRect->content->SetAnchoredPosition(start_ + (end_ - start_) * e);
}

} // namespace economy
