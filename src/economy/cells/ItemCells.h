#pragma once

#include "economy/cells/InventoryItemData.h"
#include "economy/cells/ShopItemData.h"
#include "economy/inventory/InventoryItemStateResolver.h"
#include "engine/task/Task.h"
#include "foundation/pooling/ItemPoolSO.h"
#include "foundation/widgets/CatalogCellBase.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <optional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace economy {

// The inventory grid's cell. Its look per item state comes with the inventory page; here it binds an item and
// clears itself (Reset) before its pool takes it back.
class InventoryItem : public engine::Cloneable<InventoryItem, foundation::CatalogCellBase<InventoryItemData>> {
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Image> currencyImage;
    engine::Ref<engine::Image> equipStateImage;
    engine::Color equippableColor{0.627451f, 0.9529412f, 0.40784314f, 1};
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Image> background;
    engine::Color equippedBgColor{0.627451f, 0.9529412f, 0.40784314f, 1};
    engine::Color ownedBgColor{1, 0.76862746f, 0.34117648f, 1};
    engine::Color buyBgColor{1, 0.5411765f, 0.39607844f, 1};
    engine::Color defaultBgColor = engine::Color::White();
    engine::Ref<engine::Text> stateLabel;
    engine::Ref<engine::Image> vipBadge;
    std::optional<InventoryItemData> item; // the bound item

    // Stores the item, sets its title and starts loading its icon; the currency icon and VIP badge wait for the state.
    void OnBind(const InventoryItemData& data) override;
    // The cell's label, badge tint and background for the item's state; `amount` is the pack's uses left or the
    // effect cue's charges.
    void SetState(ItemEquipeState state, const std::string& lockedLevelText, int amount);
    void SetEquippedLook(bool equipped);
    // The base reset, then no item, the default background, no icons (the currency one hidden), empty texts and
    // no VIP badge.
    void Reset() override;

private:
    // The price's currency icon, shown once it arrives while the cell still shows the same item.
    engine::Task<void> LoadCurrencyIcon();
    engine::Task<void> LoadIcon();
    int bindGeneration_ = 0; // a load finishing after a rebind (to the same item too) is dropped
};

// The shop grid's card, likewise: binds its item and clears itself for its pool.
class ShopItemCell : public engine::Cloneable<ShopItemCell, foundation::CatalogCellBase<ShopItemData>> {
public:
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Text> coinsAmountText;
    engine::Ref<engine::Text> cashAmountText;
    engine::Ref<engine::GameObject> bestValueBadge;
    engine::Ref<engine::GameObject> limitedBadge;
    engine::Ref<engine::Text> discountText;
    std::optional<ShopItemData> item; // the bound item

    // Title, price, amounts, badges and discount; the icon ("SHOP_ICONS" by the item's key) arrives later.
    void OnBind(const ShopItemData& data) override;
    // The base reset, then no item and both badges and the discount text hidden.
    void Reset() override;
    static std::string BuildPriceText(const ShopItemData* item);

private:
    engine::Task<void> LoadIcon();
    int bindGeneration_ = 0;
};

// A quick-sentence row: its button and label; Reset restores the label's own font size, empties it and drops the
// button's click listeners.
class SentenceItemView : public engine::Cloneable<SentenceItemView> {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> text;

    void SetSentence(const std::string& sentence);
    void SetSentenceWithFontsize(const std::string& sentence, float fontSize);
    void Reset();
    float DefaultFontSize() const { return defaultFontSize_; }

protected:
    void Awake() override;

private:
    float defaultFontSize_ = 0;
};

// Makes the cells and their pools known to templates and the catalogue (once).
void RegisterItemCellContentTypes();

} // namespace economy

namespace Kavo::UI::Scroll {

class InventoryItemFactorySO : public Kavo::Factory::TemplateFactorySO<economy::InventoryItem> {};
class ShopItemFactorySO : public Kavo::Factory::TemplateFactorySO<economy::ShopItemCell> {};
class SentenceFactorySO : public Kavo::Factory::TemplateFactorySO<economy::SentenceItemView> {};

class InventoryItemPoolSO : public ItemPoolSO<economy::InventoryItem, InventoryItemFactorySO> {
public:
    void Return(engine::Ref<economy::InventoryItem> member) override;
    using ItemPoolSO::Return;
};

class ShopItemPoolSO : public ItemPoolSO<economy::ShopItemCell, ShopItemFactorySO> {
public:
    void Return(engine::Ref<economy::ShopItemCell> member) override;
    using ItemPoolSO::Return;
};

// A row handed out keeps the world scale of one under whatever it is placed.
class SentenceItemPoolSO : public ItemPoolSO<economy::SentenceItemView, SentenceFactorySO> {
public:
    engine::Ref<economy::SentenceItemView> Request() override;
    using ItemPoolSO::Request;
    void Return(engine::Ref<economy::SentenceItemView> member) override;
    using ItemPoolSO::Return;
};

} // namespace Kavo::UI::Scroll
