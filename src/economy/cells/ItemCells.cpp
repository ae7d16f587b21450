#include "economy/cells/ItemCells.h"

#include "foundation/util/TransformExtension.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace economy {
namespace {

void Hide(const engine::Ref<engine::GameObject>& go) {
    if (go) {
        go->SetActive(false);
    }
}

template <class P, class F> void PoolAndFactory(const char* pool, const char* factory) {
    auto& assets = engine::DataAssetRegistry::Shared();
    assets.Register<F>(factory).template Setter<Kavo::Factory::TemplateKey>(
        "loopItem", [](F& f, Kavo::Factory::TemplateKey t) { f.SetTemplate(std::move(t)); });
    assets.Register<P>(pool).template Setter<std::shared_ptr<F>>("factory",
                                                                  [](P& p, std::shared_ptr<F> f) { p.SetFactory(f); });
}

} // namespace

void InventoryItem::Reset() {
    CatalogCellBase::Reset();
    item.reset();
    if (engine::Image* b = background.Get()) {
        b->color = defaultBgColor;
    }
    if (engine::Image* i = iconImage.Get()) {
        i->sprite = nullptr;
    }
    if (engine::Image* c = currencyImage.Get()) {
        c->sprite = nullptr;
        c->GetGameObject()->SetActive(false);
    }
    for (engine::Text* t : {titleText.Get(), stateLabel.Get()}) {
        if (t) {
            t->SetText("");
        }
    }
    if (engine::Image* v = vipBadge.Get()) {
        v->GetGameObject()->SetActive(false);
    }
}

void ShopItemCell::Reset() {
    CatalogCellBase::Reset();
    item.reset();
    Hide(bestValueBadge);
    Hide(limitedBadge);
    if (engine::Text* t = discountText.Get()) {
        t->GetGameObject()->SetActive(false);
    }
}

void SentenceItemView::Awake() {
    if (engine::Text* t = text.Get()) {
        defaultFontSize_ = t->fontSize;
    }
}

void SentenceItemView::Reset() {
    if (engine::Text* t = text.Get()) {
        t->fontSize = defaultFontSize_;
        t->SetText("");
    }
    if (engine::Button* b = button.Get()) {
        b->onClick.RemoveAllListeners();
    }
}

void RegisterItemCellContentTypes() {
    static const bool once = [] {
        using namespace Kavo::UI::Scroll;
        auto& components = engine::ComponentRegistry::Shared();
        components.Register<InventoryItem>("InventoryItem")
            .Field("selectedHighlight", &InventoryItem::selectedHighlight)
            .Field("iconImage", &InventoryItem::iconImage)
            .Field("currencyImage", &InventoryItem::currencyImage)
            .Field("titleText", &InventoryItem::titleText)
            .Field("background", &InventoryItem::background)
            .Field("defaultBgColor", &InventoryItem::defaultBgColor)
            .Field("stateLabel", &InventoryItem::stateLabel)
            .Field("vipBadge", &InventoryItem::vipBadge);
        components.Register<ShopItemCell>("ShopItemCell")
            .Field("selectedHighlight", &ShopItemCell::selectedHighlight)
            .Field("bestValueBadge", &ShopItemCell::bestValueBadge)
            .Field("limitedBadge", &ShopItemCell::limitedBadge)
            .Field("discountText", &ShopItemCell::discountText);
        components.Register<SentenceItemView>("SentenceItemView")
            .Field("button", &SentenceItemView::button)
            .Field("text", &SentenceItemView::text);
        PoolAndFactory<InventoryItemPoolSO, InventoryItemFactorySO>("InventoryItemPoolSO", "InventoryItemFactorySO");
        PoolAndFactory<ShopItemPoolSO, ShopItemFactorySO>("ShopItemPoolSO", "ShopItemFactorySO");
        PoolAndFactory<SentenceItemPoolSO, SentenceFactorySO>("SentenceItemPoolSO", "SentenceFactorySO");
        return true;
    }();
    (void)once;
}

} // namespace economy

namespace Kavo::UI::Scroll {

void InventoryItemPoolSO::Return(engine::Ref<economy::InventoryItem> member) {
    if (economy::InventoryItem* m = member.Get()) {
        m->Reset();
    }
    ItemPoolSO::Return(std::move(member));
}

void ShopItemPoolSO::Return(engine::Ref<economy::ShopItemCell> member) {
    if (economy::ShopItemCell* m = member.Get()) {
        m->Reset();
    }
    ItemPoolSO::Return(std::move(member));
}

engine::Ref<economy::SentenceItemView> SentenceItemPoolSO::Request() {
    engine::Ref<economy::SentenceItemView> member = ItemPoolSO::Request();
    if (economy::SentenceItemView* m = member.Get()) {
        foundation::TransformExtension::SetLossyScale(m->GetTransform(), {1, 1, 1});
    }
    return member;
}

void SentenceItemPoolSO::Return(engine::Ref<economy::SentenceItemView> member) {
    if (economy::SentenceItemView* m = member.Get()) {
        m->Reset();
    }
    ItemPoolSO::Return(std::move(member));
}

} // namespace Kavo::UI::Scroll
