/*
 * Keeps a copy of the selected item and turns it, with the item's state, into texts, a currency
 * icon and one action button whose press raises an event. Show sets the item and SetEquippedState
 * then sets the button, since its text is built from the item. LoadPreviewViewAsync only creates
 * the preview object; the item reaches that object through a Show made after the load has ended.
 * Two counters, one for the shown item and one for the preview object, let a finished wait see
 * that its result is out of date.
 */
#include "economy/inventory/InventoryPreviewPanel.h"

#include "base/Format.h"
#include "economy/inventory/CurrencyDisplayName.h"
#include "economy/inventory/IInventoryPreviewView.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateInstantiator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/currency/Economy.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/util/StringExtensions.h"
#include "net/auth/Authenticator.h"

#include <algorithm>

namespace economy {

namespace {

bool HasTag(const InventoryItemData& item, const char* tag) {
    return item.tags && std::find(item.tags->begin(), item.tags->end(), tag) != item.tags->end();
}

bool IsEffectCue(const InventoryItemData& item) { return item.type == "Cue" && !item.effectPackKey.empty(); }

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

} // namespace

// One listener serves every state, because RunAction reads the state at the moment of the press.
void InventoryPreviewPanel::Awake() {
    if (actionButton) {
        actionButton->AddListener([this] { RunAction(); });
    }
}

std::string InventoryPreviewPanel::BuildTitle() const {
    if (!_current) {
        return "";
    }
    const InventoryItemData& item = *_current;
    // Effect cues are handled before the VIP and tag tests, so a VIP user sees the charges too.
    // With 5 charges the title gets the count in brackets; with 0 or fewer it gets the inactive
    // note.
    if (IsEffectCue(item)) {
        return item.effectCharges <= 0 ? item.title + " (افکت غیرفعال)"
                                       : base::Format("{0} ({1} شارژ افکت)", item.title, item.effectCharges);
    }
    auto user = Tavrin::Network::Auth::Authenticator::User();
    // Without a signed-in user the item counts as seen by a non-VIP, so a consumable still shows
    // its amount.
    if ((user && user->IsVIP) || !HasTag(item, "CONSUMABLE")) {
        return item.title;
    }
    return base::Format("{0} ({1} بار قابل استفاده)", item.title, _consumableAmount);
}

std::string InventoryPreviewPanel::BuildBuyText() const {
    if (!_current || !_current->price) {
        return "";
    }
    const auto& price = *_current->price;
    std::string number = foundation::StringExtensions::ReverseNumberWithSeparator(base::ToText(price.Amount, "N0"));
    std::string name = price.CurrenncyItem ? CurrencyDisplayName::ToPersian(price.CurrenncyItem->Name) : "";
    // An unnamed currency leaves the bare number, with no trailing space.
    std::string amount = number + (name.empty() ? "" : " " + name);
    if (!HasTag(*_current, "CONSUMABLE")) {
        return "خرید با " + amount;
    }
    // A consumable with packSize 10 reads as 10 uses followed by the price; with packSize 0 only
    // the price part remains.
    if (_current->packSize > 0) {
        return base::Format("{0} بار استفاده — {1}", _current->packSize, "با " + amount);
    }
    return "با " + amount;
}

// The item is copied, so the caller's pointer is needed only during the call. Null empties the
// texts and turns the button off but leaves the preview object in place; Clear removes that as
// well.
void InventoryPreviewPanel::Show(const InventoryItemData* data) {
    if (data) {
        _current = *data;
    } else {
        _current.reset();
    }
    // Raised before the icon load below, so an icon still loading for the previous item is
    // dropped.
    ++_showGeneration;
    ApplyTitle();
    SetText(subtitleText, _current ? _current->subtitle : "");
    SetText(priceText, _current && _current->price ? base::ToText(_current->price->Amount, "N0") : "");
    if (_activePreviewView && _current) {
        for (auto* component : _activePreviewView->GetComponentsInChildren<engine::Component>(true)) {
            if (auto* view = dynamic_cast<IInventoryPreviewView*>(component)) {
                // The view gets the address of the panel's own copy, not the caller's. Only the
                // first matching component is served.
                view->Show(&*_current);
                break;
            }
        }
    }
    LoadCurrencyIcon().Forget();
    // The state is not looked at here; SetEquippedState turns the button off again for Equipped,
    // Locked and VIPFree.
    EnableActionButton(_current.has_value() && MayEnable());
}

void InventoryPreviewPanel::ApplyTitle() { SetText(titleText, BuildTitle()); }

void InventoryPreviewPanel::Clear() {
    DiscardPreview();
    _current.reset();
    ++_showGeneration;
    SetText(titleText, "");
    SetText(subtitleText, "");
    SetText(priceText, "");
    if (currencyIcon) {
        currencyIcon->GetGameObject()->SetActive(false);
    }
    EnableActionButton(false);
}

void InventoryPreviewPanel::SetConsumableAmount(int amount) {
    _consumableAmount = amount;
    // The title of an effect cue reads effectCharges, so the amount has to go there too. A later
    // Show replaces the charges with those of its item, while _consumableAmount stays.
    if (_current && IsEffectCue(*_current)) {
        _current->effectCharges = amount;
    }
    if (titleText && _current) {
        ApplyTitle();
    }
}

// Only stored: the button takes it at the next SetEquippedState with Locked, so set it before that
// call.
void InventoryPreviewPanel::SetLockedLevelText(const std::string& text) { _lockedLevelText = text; }

void InventoryPreviewPanel::SetReplenishPriceText(const std::string& text) {
    _replenishPriceText = text.empty() ? "شارژ افکت" : "شارژ " + text;
    // The price may arrive after the state was set, so a button already in Replenish is rewritten
    // at once.
    if (_currentState == ItemEquipeState::Replenish && actionButton) {
        actionButton->SetText(_replenishPriceText);
    }
}

void InventoryPreviewPanel::SetEquippedState(ItemEquipeState state) {
    // Stored even when there is no button, because CurrentState and the choice of icon depend on
    // it.
    _currentState = state;
    if (!actionButton) {
        return;
    }
    if (currencyIcon) {
        currencyIcon->GetGameObject()->SetActive(state == ItemEquipeState::Buy);
    }
    bool enabled = true;
    std::string text;
    switch (state) {
    case ItemEquipeState::Buy: text = BuildBuyText(); break;
    case ItemEquipeState::Equip: text = "استفاده"; break;
    case ItemEquipeState::Equipped: enabled = false, text = "در حال استفاده"; break;
    case ItemEquipeState::Locked: enabled = false, text = _lockedLevelText; break;
    case ItemEquipeState::VIP: text = "خرید اشتراک VIP"; break;
    case ItemEquipeState::VIPFree: enabled = false, text = "کاربر VIP ، نامحدود!"; break;
    case ItemEquipeState::Replenish:
        text = _replenishPriceText;
        if (currencyIcon) {
            currencyIcon->GetGameObject()->SetActive(true);
        }
        // The icon's address depends on the state, so the load begun by Show may have picked the
        // item's own currency instead of the refill's.
        LoadCurrencyIcon().Forget();
        break;
    }
    actionButton->SetText(text);
    EnableActionButton(enabled && MayEnable());
}

// Sets the button without asking MayEnable; the panel's own calls do that test first.
void InventoryPreviewPanel::EnableActionButton(bool on) {
    if (actionButton) {
        actionButton->Button()->SetInteractable(on);
    }
}

void InventoryPreviewPanel::RunAction() {
    if (!_current) {
        return;
    }
    // A copy, because a listener may call Show or Clear and so replace _current while the event is
    // still running.
    const InventoryItemData item = *_current;
    switch (_currentState) {
    case ItemEquipeState::Buy:
    // Both states raise the same event; CurrentState tells a purchase from a refill.
    case ItemEquipeState::Replenish: BuyRequested.Raise(item); break;
    case ItemEquipeState::Equip: EquipRequested.Raise(item); break;
    case ItemEquipeState::VIP: VIPRequested.Raise(item); break;
    default: break;
    }
}

engine::Task<void> InventoryPreviewPanel::LoadCurrencyIcon() {
    if (!currencyIcon || !_current || !_current->price || !_current->price->CurrenncyItem) {
        co_return;
    }
    std::string address = _current->price->CurrenncyItem->Id;
    // A refill can cost another currency than the cue itself. A row counts only if its currency is
    // configured, the last match wins, and without one the item's currency stays.
    if (_currentState == ItemEquipeState::Replenish && !_current->effectPackKey.empty()) {
        if (auto settings = foundation::LocalDB::Queries::Settings::GetInventorySettings()) {
            for (const auto& row : settings->cueEffect) {
                if (row.key == _current->effectPackKey &&
                    Qarn::Economy::Configuration::Load().GetCurrency(row.currency)) {
                    address = row.currency;
                }
            }
        }
    }
    const int shown = _showGeneration;
    engine::Ref<InventoryPreviewPanel> self(this);
    auto sprite = co_await AssetLoader::LoadAssetAsync<engine::Sprite>(address);
    // The panel may be gone or show another item by now. A failed load keeps the sprite that was
    // there.
    if (!self || shown != _showGeneration || !sprite || !currencyIcon) {
        co_return;
    }
    currencyIcon->sprite = sprite;
    currencyIcon->SetNativeSize();
}

void InventoryPreviewPanel::DiscardPreview() {
    // Also makes a load that is still waiting give up, so it cannot bring a preview back after
    // Clear.
    ++_previewGeneration;
    if (_activePreviewView) {
        engine::Object::Destroy(_activePreviewView.Get());
    }
    _activePreviewView = nullptr;
}

engine::Task<void> InventoryPreviewPanel::LoadPreviewViewAsync(InventoryItemData item) {
    DiscardPreview();
    // Taken before the wait. From 4 the counter goes to 5 in DiscardPreview and to 6 here; a
    // second load moves it to 8, so the first finds 6 outdated and stops.
    const int generation = ++_previewGeneration;
    if (item.category.empty()) {
        co_return;
    }
    engine::Ref<InventoryPreviewPanel> self(this);
    // The category alone picks the template: INVENTORY_CUE loads "INVENTORY_CUE_PreviewItem".
    auto prefab = co_await AssetLoader::LoadAssetAsync<engine::Template>(item.category + "_PreviewItem");
    // A clear or a newer load while this one waited wins.
    if (!self || !prefab || generation != _previewGeneration) {
        co_return;
    }
    engine::GameObject* parent = previewRoot ? previewRoot->GetGameObject() : GetGameObject();
    auto made = engine::TemplateInstantiator::Instantiate(*prefab, parent);
    if (!made.Ok()) {
        engine::Log::Warning("[InventoryPreviewPanel] " + made.GetError().Text());
        co_return;
    }
    // Covers a clear or load started while the object was being built; nothing else would hold the
    // finished object, so it is destroyed here.
    if (generation != _previewGeneration) {
        engine::Object::Destroy(made.Value());
        co_return;
    }
    _activePreviewView = made.Value();
}

} // namespace economy
