#pragma once

#include "foundation/pooling/ItemPoolSO.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace economy {

// The inventory grid's cell as far as its pool needs it: what Reset clears before the cell goes back.
// (The catalogue-cell base it derives from in the grid, with its bound item and selection, comes with the grid.)
class InventoryItem : public engine::Cloneable<InventoryItem> {
public:
    std::string item; // the key of the item shown, empty for none
    engine::Ref<engine::Image> background;
    engine::Color defaultBackgroundColor = engine::Color::White();
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Image> currencyIcon;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> stateLabel;
    engine::Ref<engine::GameObject> vipBadge;

    virtual void Reset();
};

// The shop grid's cell, likewise.
class ShopItemCell : public engine::Cloneable<ShopItemCell> {
public:
    std::string item;
    engine::Ref<engine::GameObject> bestValueBadge;
    engine::Ref<engine::GameObject> limitedBadge;
    engine::Ref<engine::GameObject> discountText;

    virtual void Reset();
};

// A quick-sentence row: its button and label; Reset restores the label's own font size, empties it and drops the
// button's click listeners.
class SentenceItemView : public engine::Cloneable<SentenceItemView> {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> text;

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
