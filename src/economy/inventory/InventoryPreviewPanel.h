#pragma once

#include "economy/cells/InventoryItemData.h"
#include "economy/inventory/InventoryItemStateResolver.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine
namespace Zolt::UI::Controller::Example {
class MyButton;
}

namespace economy {

// The inventory's preview side: the selected item's title, price and currency, its one action button (text and
// effect follow the item's state) and one preview object per item kind.
class InventoryPreviewPanel : public engine::Cloneable<InventoryPreviewPanel> {
public:
    engine::Ref<engine::Image> currencyIcon;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> subtitleText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::RectTransform> previewRoot;
    engine::Ref<Zolt::UI::Controller::Example::MyButton> actionButton;

    engine::Event<const InventoryItemData&> EquipRequested;
    engine::Event<const InventoryItemData&> BuyRequested;
    engine::Event<const InventoryItemData&> VIPRequested;

    // The page's buy or equip request is on its way: nothing turns the button back on until it ends.
    std::function<bool()> requestInFlight;

    void Show(const InventoryItemData* data);
    void Clear();
    void SetEquippedState(ItemEquipeState state);
    void SetConsumableAmount(int amount);
    void SetReplenishPriceText(const std::string& text);
    void SetLockedLevelText(const std::string& text);
    void EnableActionButton(bool on);
    // Completes when the preview object of the item's kind exists, or when a later load or clear superseded it.
    engine::Task<void> LoadPreviewViewAsync(InventoryItemData item);

    const InventoryItemData* CurrentItem() const { return _current ? &*_current : nullptr; }
    ItemEquipeState CurrentState() const { return _currentState; }
    engine::GameObject* ActivePreviewView() const { return _activePreviewView.Get(); }

    // The texts, apart from the widgets.
    std::string BuildTitle() const;
    std::string BuildBuyText() const;

protected:
    void Awake() override;

private:
    void RunAction();
    void ApplyTitle();
    void DiscardPreview();
    engine::Task<void> LoadCurrencyIcon();
    bool MayEnable() const { return !requestInFlight || !requestInFlight(); }

    std::optional<InventoryItemData> _current;
    engine::Ref<engine::GameObject> _activePreviewView;
    int _previewGeneration = 0;
    int _showGeneration = 0;
    ItemEquipeState _currentState = ItemEquipeState::Buy;
    std::string _lockedLevelText;
    int _consumableAmount = 0;
    std::string _replenishPriceText;
};

} // namespace economy
