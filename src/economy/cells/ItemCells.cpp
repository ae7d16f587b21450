/*
 * Fills, restyles and clears the pooled cells of the inventory, the shop and the quick sentences,
 * and registers them with the content system. A pool hands out a cell, OnBind stores the item and
 * starts its icon load, and for inventory cells SetState then paints label, badge and background.
 * Icons arrive asynchronously, so each load checks after its wait that the cell still exists and
 * still shows what the load was started for. When a cell goes back, the pool's Return calls Reset
 * before the base pool takes it.
 */
#include "economy/cells/ItemCells.h"

#include "foundation/util/StringExtensions.h"
#include "foundation/util/TransformExtension.h"
#include "base/Format.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/content/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/render/Sprite.h"
#include "foundation/assets/AssetLoader.h"
#include "net/auth/Authenticator.h"

#include <algorithm>

namespace economy {
namespace {

void Hide(const engine::Ref<engine::GameObject>& go) {
    if (go) {
        go->SetActive(false);
    }
}

// Registers a factory type and its pool type under their content names. The factory's "loopItem"
// setting supplies the cell template and the pool's "factory" setting supplies the factory, so F
// needs SetTemplate and P needs SetFactory. The word "template" before Setter is required because
// the type it is called on depends on F or P.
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
    // Makes an icon load still under way stale, so it cannot put its picture on a cell that has
    // been cleared.
    ++bindGeneration_;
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

void InventoryItem::OnBind(const InventoryItemData& data) {
    item = data;
    // Counts even when the same item is bound again, so only the newest load may set the icon.
    ++bindGeneration_;
    if (engine::Image* c = currencyImage.Get()) {
        c->GetGameObject()->SetActive(false);
    }
    if (engine::Image* v = vipBadge.Get()) {
        v->GetGameObject()->SetActive(false);
    }
    if (engine::Text* t = titleText.Get()) {
        t->SetText(data.title);
    }
    LoadIcon().Forget();
}

// Clears the old picture, waits for the new one and sets it only if no bind or reset came in
// between. For example, a load begun at generation 4 is dropped if a rebind has raised the counter
// to 5 when the sprite arrives.
engine::Task<void> InventoryItem::LoadIcon() {
    if (!iconImage || !item) {
        co_return;
    }
    iconImage->sprite = nullptr;
    const int bound = bindGeneration_;
    // The cell can be destroyed during the wait, and this reference is how the coroutine notices.
    engine::Ref<InventoryItem> self(this);
    auto sprite = co_await AssetLoader::LoadIconAsync(item->id, item->category);
    // self must be tested first, since the other two conditions read members of the cell.
    if (!self || bound != bindGeneration_ || !iconImage) {
        co_return;
    }
    iconImage->sprite = sprite;
}

// Repaints the background alone; a later SetState for an item without the CONSUMABLE tag paints
// over it.
void InventoryItem::SetEquippedLook(bool equipped) {
    if (engine::Image* b = background.Get()) {
        b->color = equipped ? equippedBgColor : defaultBgColor;
    }
}

// Picks the label by the first rule that fits: effect charges for a cue with an effect pack in a
// usable state, then the owned count for a consumable held by a user without VIP, and last the
// plain text of the state. The first two return early, so the final switch sees only what they let
// through. Call it after OnBind, because the tags, price and type come from the bound item.
void InventoryItem::SetState(ItemEquipeState state, const std::string& lockedLevelText, int amount) {
    // False when no item is bound or when its tags are unknown, so such an item counts as neither
    // VIP nor consumable.
    auto has = [this](const char* tag) {
        return item && item->tags && std::find(item->tags->begin(), item->tags->end(), tag) != item->tags->end();
    };
    // Hidden for every state first; only the Buy branch below can bring it back, once its sprite
    // has loaded.
    if (engine::Image* c = currencyImage.Get()) {
        c->GetGameObject()->SetActive(false);
    }
    if (engine::Image* v = vipBadge.Get()) {
        // The badge follows the item's tag and not the state, so it also shows on a VIP item that
        // is already equipped.
        v->GetGameObject()->SetActive(has("VIP"));
    }
    engine::Text* label = stateLabel.Get();
    // Without a label the cell gets no state colours either, as everything below is skipped.
    if (!label) {
        return;
    }
    const bool consumable = has("CONSUMABLE");
    // Consumables keep the background they already have, whatever their state.
    if (engine::Image* b = background.Get(); b && !consumable) {
        switch (state) {
        case ItemEquipeState::Buy: b->color = buyBgColor; break;
        case ItemEquipeState::Equip:
        case ItemEquipeState::VIPFree: b->color = ownedBgColor; break;
        case ItemEquipeState::Equipped:
        case ItemEquipeState::Replenish: b->color = equippedBgColor; break;
        case ItemEquipeState::Locked:
        case ItemEquipeState::VIP: b->color = defaultBgColor; break;
        }
    }
    auto badge = [this](bool green) {
        if (engine::Image* e = equipStateImage.Get()) {
            e->color = green ? equippableColor : engine::Color::White();
        }
    };
    const bool effectCue = item && item->type == "Cue" && !item->effectPackKey.empty();
    // Buy, Locked and VIP are left out, so an effect cue the player cannot use yet shows its price
    // or lock text instead of its charges.
    if (effectCue && (state == ItemEquipeState::Equip || state == ItemEquipeState::Equipped ||
                      state == ItemEquipeState::VIPFree || state == ItemEquipeState::Replenish)) {
        // With 0 charges or fewer the label says the effect is inactive; with 5 it gives the
        // charge count as 5.
        label->SetText(amount <= 0 ? std::string("افکت غیرفعال") : "شارژ افکت " + std::to_string(amount));
        badge(state == ItemEquipeState::Equipped || state == ItemEquipeState::Replenish);
        return;
    }
    auto user = Tavrin::Network::Auth::Authenticator::User();
    // A user who is not signed in counts as one without VIP. With amount 3 such a user sees an
    // owned count of 3, even in the Buy state, while a VIP user goes on to the state's own text.
    // Locked and VIP items are excluded so that their lock or VIP label stays visible.
    if (consumable && !(user && user->IsVIP) && state != ItemEquipeState::Locked && state != ItemEquipeState::VIP) {
        label->SetText("دارایی " + std::to_string(amount) + " عدد");
        return;
    }
    switch (state) {
    case ItemEquipeState::Buy:
        // The whole chain is checked here because LoadCurrencyIcon reads the price and its
        // currency without checking them.
        if (engine::Image* c = currencyImage.Get(); c && item && item->price && item->price->CurrenncyItem) {
            LoadCurrencyIcon().Forget();
        }
        label->SetText(item && item->price ? std::to_string(item->price->Amount) : "");
        badge(false);
        break;
    case ItemEquipeState::Equip: label->SetText("استفاده"), badge(true); break;
    case ItemEquipeState::Equipped: label->SetText("در حال استفاده"), badge(true); break;
    // The level text from the caller wins; when it is empty, the label falls back to the plain
    // word for locked.
    case ItemEquipeState::Locked: label->SetText(lockedLevelText.empty() ? "قفل" : lockedLevelText), badge(false); break;
    case ItemEquipeState::VIP: label->SetText("VIP"), badge(false); break;
    case ItemEquipeState::VIPFree: label->SetText("VIP نامحدود"), badge(true); break;
    case ItemEquipeState::Replenish: break;
    }
}

// Needs a bound item with a price and a currency, which SetState makes sure of before the call.
engine::Task<void> InventoryItem::LoadCurrencyIcon() {
    // Copied before the wait, because the bound item may be replaced or cleared by the time the
    // sprite arrives.
    const std::string shown = item ? item->id : "";
    const std::string address = item->price->CurrenncyItem->Id;
    engine::Ref<InventoryItem> self(this);
    auto sprite = co_await AssetLoader::LoadAssetAsync<engine::Sprite>(address);
    if (!self || !item || item->id != shown || !currencyImage) {
        co_return;
    }
    currencyImage->sprite = sprite;
    // Sizes the image to its sprite, so it has to follow the assignment.
    currencyImage->SetNativeSize();
    // A sprite that failed to load leaves the icon hidden instead of showing an empty image.
    currencyImage->GetGameObject()->SetActive(sprite != nullptr);
}

// Copies the data and raises the generation before starting the icon load, which reads both. The
// texts and badges are then set directly, and each widget is optional: one that is not assigned is
// skipped.
void ShopItemCell::OnBind(const ShopItemData& data) {
    item = data;
    ++bindGeneration_;
    LoadIcon().Forget();
    auto set = [](const engine::Ref<engine::Text>& t, const std::string& value) {
        if (engine::Text* text = t.Get()) {
            text->SetText(value);
        }
    };
    set(titleText, data.title);
    set(priceText, BuildPriceText(&data));
    set(coinsAmountText, foundation::StringExtensions::ReverseNumberWithSeparator(base::Format("{0:N0}", data.coins)));
    set(cashAmountText, foundation::StringExtensions::ReverseNumberWithSeparator(base::Format("{0:N0}", data.cash)));
    // A pack gives one currency: the other amount's row is left out.
    for (auto [t, amount] : {std::pair{coinsAmountText.Get(), data.coins}, std::pair{cashAmountText.Get(), data.cash}}) {
        if (t) {
            // A pack with 500 coins and 0 cash shows the coins text and hides the cash text.
            t->GetGameObject()->SetActive(amount > 0);
        }
    }
    if (bestValueBadge) {
        bestValueBadge->SetActive(data.isBestValue);
    }
    if (limitedBadge) {
        limitedBadge->SetActive(data.isLimitedTime);
    }
    if (engine::Text* t = discountText.Get()) {
        // Set on every bind in both directions, since a reused card may still show or hide the
        // text for its previous item. A discount of 20 reads "-20%"; at 0 the text is hidden and
        // left unchanged.
        t->GetGameObject()->SetActive(data.discountPercent > 0);
        if (data.discountPercent > 0) {
            t->SetText("-" + std::to_string(data.discountPercent) + "%");
        }
    }
}

// Passes on the ready-made price text without formatting priceAmount. No data gives an empty
// string, while data without a price text gives a dash.
std::string ShopItemCell::BuildPriceText(const ShopItemData* data) {
    if (!data) {
        return "";
    }
    if (data->currency != ShopCurrency::RealMoney || data->realPriceText.empty()) {
        return "—";
    }
    return data->realPriceText;
}

// Works like the inventory cell's icon load, but always looks in "SHOP_ICONS" and also settles the
// image's colour.
engine::Task<void> ShopItemCell::LoadIcon() {
    if (!iconImage || !item) {
        co_return;
    }
    iconImage->sprite = nullptr;
    const int bound = bindGeneration_;
    engine::Ref<ShopItemCell> self(this);
    auto sprite = co_await AssetLoader::LoadIconAsync(item->id, "SHOP_ICONS");
    if (!self || bound != bindGeneration_ || !iconImage) {
        co_return;
    }
    // White on success matters as well: it removes the tint that an earlier item without a picture
    // may have left on this card.
    iconImage->sprite = sprite;
    // A card whose picture is missing shows a colour of its own rather than a blank.
    iconImage->color = sprite ? engine::Color::White() : engine::Random::ColorHSV(0, 1, 0.5f, 0.8f, 0.6f, 0.9f);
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

// Remembers the size set in the template before anyone changes it; Reset depends on this value to
// undo SetSentenceWithFontsize.
void SentenceItemView::Awake() {
    if (engine::Text* t = text.Get()) {
        defaultFontSize_ = t->fontSize;
    }
}

void SentenceItemView::SetSentence(const std::string& sentence) {
    if (engine::Text* t = text.Get()) {
        t->SetText(sentence);
    }
}

// The size stays in force for later SetSentence calls until Reset restores the default.
void SentenceItemView::SetSentenceWithFontsize(const std::string& sentence, float fontSize) {
    if (engine::Text* t = text.Get()) {
        t->fontSize = fontSize;
    }
    SetSentence(sentence);
}

void SentenceItemView::Reset() {
    if (engine::Text* t = text.Get()) {
        t->fontSize = defaultFontSize_;
        t->SetText("");
    }
    if (engine::Button* b = button.Get()) {
        // Without this, a reused row would still run the click handlers of its previous user.
        b->onClick.RemoveAllListeners();
    }
}

// Registers the three cell types with their content fields, then a pool and factory pair for each.
void RegisterItemCellContentTypes() {
    // A function-local static runs its initializer once, so repeated calls register nothing again.
    static const bool once = [] {
        using namespace Kavo::UI::Scroll;
        auto& components = engine::ComponentRegistry::Shared();
        components.Register<InventoryItem>("InventoryItem")
            .Field("selectedHighlight", &InventoryItem::selectedHighlight)
            .Field("iconImage", &InventoryItem::iconImage)
            .Field("equipStateImage", &InventoryItem::equipStateImage)
            .Field("currencyImage", &InventoryItem::currencyImage)
            .Field("titleText", &InventoryItem::titleText)
            .Field("background", &InventoryItem::background)
            .Field("defaultBgColor", &InventoryItem::defaultBgColor)
            .Field("stateLabel", &InventoryItem::stateLabel)
            .Field("vipBadge", &InventoryItem::vipBadge);
        components.Register<ShopItemCell>("ShopItemCell")
            .Field("selectedHighlight", &ShopItemCell::selectedHighlight)
            .Field("iconImage", &ShopItemCell::iconImage)
            .Field("titleText", &ShopItemCell::titleText)
            .Field("priceText", &ShopItemCell::priceText)
            .Field("coinsAmountText", &ShopItemCell::coinsAmountText)
            .Field("cashAmountText", &ShopItemCell::cashAmountText)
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

// Clears the cell while it still belongs to the caller, because after the base Return the pool may
// hand it out again. A reference whose cell is gone skips the reset and is still passed on to the
// base.
void InventoryItemPoolSO::Return(engine::Ref<economy::InventoryItem> member) {
    if (economy::InventoryItem* m = member.Get()) {
        m->Reset();
    }
    ItemPoolSO::Return(std::move(member));
}

// Resets before handing over, so a waiting card holds no item and shows no badges.
void ShopItemPoolSO::Return(engine::Ref<economy::ShopItemCell> member) {
    if (economy::ShopItemCell* m = member.Get()) {
        m->Reset();
    }
    ItemPoolSO::Return(std::move(member));
}

// Corrects the scale on each request, not just at creation, because a reused row may have been
// left under a scaled parent. An empty result from the base is returned as it is.
engine::Ref<economy::SentenceItemView> SentenceItemPoolSO::Request() {
    engine::Ref<economy::SentenceItemView> member = ItemPoolSO::Request();
    if (economy::SentenceItemView* m = member.Get()) {
        foundation::TransformExtension::SetLossyScale(m->GetTransform(), {1, 1, 1});
    }
    return member;
}

// The reset puts back the font size and drops the click listeners, so the next request gets a
// neutral row.
void SentenceItemPoolSO::Return(engine::Ref<economy::SentenceItemView> member) {
    if (economy::SentenceItemView* m = member.Get()) {
        m->Reset();
    }
    ItemPoolSO::Return(std::move(member));
}

} // namespace Kavo::UI::Scroll
