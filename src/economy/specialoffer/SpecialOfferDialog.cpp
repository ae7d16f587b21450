/*
 * Shows one special offer and lets the player change its amounts. Each enable reloads the data and
 * starts BindDataAsync, which fills in texts and controls at once and then waits for icons,
 * preview and art. A generation counter tells a waiting run that a newer one has begun. The plus
 * and minus buttons step a tier in SpecialOfferData and redraw only what depends on the amounts,
 * while Update keeps the countdown current. Close clears the offer context, and Destroy tells
 * subscribers and releases listeners and icons.
 */
#include "economy/specialoffer/SpecialOfferDialog.h"

#include "base/Format.h"
#include "base/StaticResets.h"
#include "economy/cells/InventoryItemData.h"
#include "economy/inventory/InventoryDialog.h"
#include "economy/inventory/InventoryPreviewViews.h"
#include "economy/offers/OfferContext.h"
#include "economy/offers/OfferPricing.h"
#include "economy/shop/PurchaseNotice.h"
#include "economy/specialoffer/SpecialOfferView.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/assets/PackAddressResolver.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/util/StringExtensions.h"

#include <algorithm>
#include <cmath>

namespace economy {

namespace {

constexpr const char* OfferIcons = "OFFER_ICONS";
constexpr const char* StandaloneFormat = "قیمت در فروشگاه<br><size=1.5em>{0} تومان</size>";
constexpr const char* DiscountFormat = "{0}%<br>تخفیف";
constexpr const char* EffectFormat = "{0} افکت <color=yellow>{1}</color>";
// Minutes and seconds are padded to two digits, and so are hours below ten, so the countdown keeps
// its width.
constexpr const char* TimerFormat = "{0:D2} ساعت و {1:D2} دقیقه و {2:D2} ثانیه تا پایان ";
// The tier is padded to three digits: tier 2 gives SHOP_BUNDLE_002.
constexpr const char* LogoFormat = "SHOP_BUNDLE_{0:D3}";

using Tavrin::OfferEngine::OfferContext;
using Tavrin::OfferEngine::OfferPricing;
using ViewType = SpecialOfferData::ViewType;

std::string Money(int amount) {
    return foundation::StringExtensions::ReverseNumberWithSeparator(base::Format("{0:N0}", amount));
}

// The overloads accept an empty reference, so a page layout may leave out parts of the view
// without a check at each call.
void SetActive(engine::GameObject* go, bool on) {
    if (go) {
        go->SetActive(on);
    }
}

// A component is shown or hidden through the object it sits on.
template <class C> void SetActive(const engine::Ref<C>& c, bool on) {
    if (c) {
        c->GetGameObject()->SetActive(on);
    }
}

// A GameObject is switched directly. For this type the compiler prefers this overload to the
// template above, which would ask for a component's owner.
void SetActive(const engine::Ref<engine::GameObject>& go, bool on) { SetActive(go.Get(), on); }

} // namespace

// Defined here, so that a subscriber links the reset below.
engine::Event<> SpecialOfferDialog::OnOfferClosed;

void SpecialOfferDialog::Start() {
    UserInterface::Start();
    // Listeners are added here and not in OnEnable, which runs at each showing: adding them there
    // would make one click fire several times on a reused page.
    BindButtons();
}

void SpecialOfferDialog::OnEnable() {
    UserInterface::OnEnable();
    // Every showing binds its own offer: a page kept for reuse never shows the previous one.
    if (data) {
        // Loading must precede the binding, which reads the title, prices and view type from data.
        data->Load();
    }
    // Nobody waits for the task. It has to notice by itself when the dialog is gone or has been
    // shown again.
    BindDataAsync().Forget();
}

void SpecialOfferDialog::BindButtons() {
    if (!view) {
        return;
    }
    auto bind = [this](engine::Button* b, std::function<void()> f) {
        if (b) {
            // The listener id is kept with its button because UnbindButtons can remove a listener
            // only by that id.
            listeners_.emplace_back(b, b->onClick.AddListener(std::move(f)));
        }
    };
    bind(view->closeButton.Get(), [this] { Close(); });
    bind(view->coinMinusButton.Get(), [this] { OnCoinMinus(); });
    bind(view->coinPlusButton.Get(), [this] { OnCoinPlus(); });
    bind(view->cashMinusButton.Get(), [this] { OnCashMinus(); });
    bind(view->cashPlusButton.Get(), [this] { OnCashPlus(); });
    bind(view->purchaseButton.Get(), [this] { OnPurchaseClicked(); });
}

void SpecialOfferDialog::UnbindButtons() {
    for (auto& [button, id] : listeners_) {
        button->onClick.RemoveListener(id);
    }
    listeners_.clear();
}

void SpecialOfferDialog::OnCoinMinus() {
    // The step is false at the end of the tiers or when no further tier has a price; the offer is
    // then unchanged and needs no redraw. The other three handlers follow the same pattern.
    if (data && data->CycleCoinTierBackward()) {
        OnQuantityChanged();
    }
}
void SpecialOfferDialog::OnCoinPlus() {
    if (data && data->CycleCoinTierForward()) {
        OnQuantityChanged();
    }
}
void SpecialOfferDialog::OnCashMinus() {
    if (data && data->CycleCashTierBackward()) {
        OnQuantityChanged();
    }
}
void SpecialOfferDialog::OnCashPlus() {
    if (data && data->CycleCashTierForward()) {
        OnQuantityChanged();
    }
}

void SpecialOfferDialog::OnPurchaseClicked() { PurchaseNotice::Show(); }

// Binds the loaded offer to the view in two parts: texts and controls first, without waiting, then
// the pictures one wait at a time. After each wait it checks whether it is still the current run,
// because the dialog may have been destroyed or shown again meanwhile.
engine::Task<void> SpecialOfferDialog::BindDataAsync() {
    // Each run takes the next number. If run 1 is still waiting when run 2 starts, the counter is
    // 2, and run 1 ends at its next check.
    const int generation = ++bindGeneration_;
    bound_ = false;
    if (!view || !data) {
        engine::Log::Error("[SpecialOffer] No data assigned — closing dialog.");
        Close();
        co_return;
    }
    // Checked before anything is written to the view, so an offer that is turned away leaves no
    // texts behind.
    if (!data->HasPrice()) {
        // An offer the shop table cannot price is not put in front of the player.
        engine::Log::Warning("[SpecialOffer] The offer has no price — closing dialog.");
        Close();
        co_return;
    }
    engine::Ref<SpecialOfferDialog> self(this);
    // The reference is tested first: once the dialog has been destroyed, its generation counter
    // must not be read.
    auto stale = [&] { return !self || generation != bindGeneration_; };
    SetupViewType();
    if (view->titleText) {
        view->titleText->SetText(data->title);
    }
    UpdateCurrencyDisplay();
    UpdatePriceDisplay();
    SetupQuantityControls();
    // A reused dialog still holds the icons of its last showing; without this they would stay
    // beside the new ones.
    ClearBonusIcons();
    if (view->bonusItemsRoot && view->bonusItemIconTemplate) {
        // Avatars are finished before frames begin, so their icons come first under the root.
        // Absent lists count as empty.
        co_await LoadBonusIconsAsync(data->bonusAvatars.value_or(std::vector<std::string>{}), true);
        if (stale()) {
            co_return;
        }
        co_await LoadBonusIconsAsync(data->bonusFrames.value_or(std::vector<std::string>{}), false);
        if (stale()) {
            co_return;
        }
    }
    if (data->viewType == ViewType::Economic && view->offerImage) {
        auto chest = co_await AssetLoader::LoadIconAsync("offer-chest", OfferIcons);
        if (stale()) {
            co_return;
        }
        // The view is looked at again after the wait, since the image can have gone or the page
        // been hidden while the chest was loading.
        if (chest && GetGameObject()->ActiveInHierarchy() && view->offerImage) {
            view->offerImage->sprite = chest;
        }
    }
    if (data->viewType == ViewType::Item && !data->resolvedItemKey.empty()) {
        // Runs after SetupViewType, so the fuller item built here replaces the row shown there.
        co_await LoadItemPreviewAsync(data->resolvedItemKey);
        if (stale()) {
            co_return;
        }
    }
    // Pairs each image with its own load, so the results can be awaited in order and still reach
    // the right image. The image is held by reference and tested again before use.
    std::vector<std::pair<engine::Ref<engine::Image>, engine::Task<std::shared_ptr<engine::Sprite>>>> art;
    auto load = [&art](const engine::Ref<engine::Image>& image, const std::string& key) {
        if (image) {
            art.emplace_back(image, AssetLoader::LoadIconAsync(key, OfferIcons));
        }
    };
    load(view->offerBGImage, "offer-bg");
    load(view->offerPurchaseButtonImage, "offer-purchase-button");
    load(view->offerLogoImage, ResolveLogoKey(*data));
    std::vector<engine::Image*> shown;
    for (auto& [image, task] : art) {
        auto sprite = co_await task;
        if (stale()) {
            co_return;
        }
        // An icon that could not be loaded leaves its image as it was, and the image is not faded
        // in either.
        if (sprite && image) {
            image->sprite = sprite;
            shown.push_back(image.Get());
        }
    }
    SetupParticleEmitAmounts();
    for (engine::Image* image : shown) {
        // Only the alpha is set to zero before the tween, so the new art fades in from invisible
        // and keeps the image's own tint.
        engine::Color c = image->color;
        c.a = 0;
        image->color = c;
        engine::Tweens::ToAlpha([image] { return image->color; }, [image](const engine::Color& v) { image->color = v; },
                                1.0f, fadeDuration)
            ->SetEase(engine::Ease::OutQuad)
            ->SetTarget(image);
    }
    // Reached only by a run that got through all its checks; a run that closed the dialog or was
    // overtaken leaves the flag alone.
    bound_ = true;
}

void SpecialOfferDialog::SetupViewType() {
    SetActive(view->economicViewContainer, data->viewType == ViewType::Economic);
    SetActive(view->itemViewContainer, data->viewType == ViewType::Item);
    if (view->cuePreview) {
        if (data->resolvedInventoryItem) {
            view->cuePreview->Show(*data->resolvedInventoryItem);
        } else {
            // The cast gives the null a type, so the call selects the overload that takes an
            // InventoryItemData pointer.
            view->cuePreview->Show(static_cast<const InventoryItemData*>(nullptr));
        }
    }
}

void SpecialOfferDialog::UpdateCurrencyDisplay() {
    const bool economic = data->viewType == ViewType::Economic;
    // Pairs each text with its amount so both follow the same rule: hidden in an item view,
    // formatted and shown in an economic one. A text missing from the view is skipped.
    for (auto [text, amount] : {std::pair{view->cashAmountText.Get(), data->cashAmount},
                                std::pair{view->coinAmountText.Get(), data->coinAmount}}) {
        if (!text) {
            continue;
        }
        text->GetGameObject()->SetActive(economic);
        if (economic) {
            text->SetText(Money(amount));
        }
    }
}

void SpecialOfferDialog::UpdatePriceDisplay() {
    if (view->priceText) {
        view->priceText->SetText(data->price);
    }
    if (engine::Text* t = view->standaloneValueText.Get()) {
        // Without a store value to compare with, the line is hidden instead of showing a zero. The
        // discount below is treated the same way.
        t->GetGameObject()->SetActive(data->currentStandaloneValue > 0);
        if (data->currentStandaloneValue > 0) {
            t->SetText(base::Format(StandaloneFormat, Money(data->currentStandaloneValue)));
        }
    }
    if (engine::Text* t = view->discountText.Get()) {
        t->GetGameObject()->SetActive(data->currentDiscountPercent > 0);
        if (data->currentDiscountPercent > 0) {
            t->SetText(base::Format(DiscountFormat, data->currentDiscountPercent));
        }
    }
}

void SpecialOfferDialog::SetupQuantityControls() {
    // An item view without a key has nothing to describe, so both detail blocks stay hidden.
    const bool itemWithKey = data->viewType == ViewType::Item && !data->resolvedItemKey.empty();
    SetActive(view->itemCueDetails, itemWithKey);
    SetActive(view->itemEffectDetails, itemWithKey);
    if (itemWithKey) {
        if (view->cueNameText) {
            // The stored name is preferred; an item that is not in the inventory, or has no name
            // there, shows the offer's title.
            const bool named = data->resolvedInventoryItem && !data->resolvedInventoryItem->name.empty();
            view->cueNameText->SetText(named ? data->resolvedInventoryItem->name : data->title);
        }
        if (engine::Text* t = view->cueEffectCountText.Get()) {
            // Both are needed: the definition supplies the effect's name and the offer supplies
            // how many there are.
            const bool effect = data->resolvedCueEffect && data->cueEffectCount > 0;
            t->GetGameObject()->SetActive(effect);
            if (effect) {
                t->SetText(base::Format(EffectFormat, data->cueEffectCount, data->resolvedCueEffect->effectNameFa));
            }
        }
    }
    const bool economic = data->viewType == ViewType::Economic;
    // Zero still shows the controls, so the player can step up from nothing.
    SetActive(view->cashQuantityControls, economic && data->cashAmount >= 0);
    SetActive(view->coinQuantityControls, economic && data->coinAmount >= 0);
    const std::string bonus = data->bonusInfoText.value_or("");
    if (engine::Text* t = view->bonusInfoText.Get()) {
        t->GetGameObject()->SetActive(!bonus.empty());
        t->SetText(bonus);
    }
    // The roots depend on the bonus lists themselves, while the text above depends on the built
    // sentence.
    const bool anyBonus = (data->bonusAvatars && !data->bonusAvatars->empty()) ||
                          (data->bonusFrames && !data->bonusFrames->empty());
    SetActive(view->bonusItemsRoot, anyBonus);
    SetActive(view->bonusInfoTextRoot, anyBonus);
    UpdateQuantityButtonState();
}

// Disables the button that would step past an end of the tiers. It has to run after each step,
// because a step can reach or leave an end.
void SpecialOfferDialog::UpdateQuantityButtonState() {
    auto set = [](const engine::Ref<engine::Button>& b, bool on) {
        if (b) {
            b->SetInteractable(on);
        }
    };
    set(view->cashMinusButton, !data->IsCashAtFirstTier());
    set(view->cashPlusButton, !data->IsCashAtLastTier());
    set(view->coinMinusButton, !data->IsCoinAtFirstTier());
    set(view->coinPlusButton, !data->IsCoinAtLastTier());
}

// Scales the particle flow with the amount, within limits, and turns it off for zero amounts and
// item views.
void SpecialOfferDialog::SetupParticleEmitAmounts() {
    const bool economic = data->viewType == ViewType::Economic;
    if (engine::ParticleSystem* p = view->coinParticles.Get()) {
        const bool on = economic && data->coinAmount > 0;
        p->GetGameObject()->SetActive(on);
        if (on) {
            // 50,000 coins give a rate of 10. 10,000 would give 2 and is raised to 5, and 200,000
            // would give 40 and is held at 20.
            p->rateOverTime = std::clamp(static_cast<float>(data->coinAmount) / 5000.0f, 5.0f, 20.0f);
        }
    }
    if (engine::ParticleSystem* p = view->cashParticles.Get()) {
        const bool on = economic && data->cashAmount > 0;
        p->GetGameObject()->SetActive(on);
        if (on) {
            // 100 cash gives 10, 30 would give 3 and is raised to 5, and 500 would give 50 and is
            // held at 15.
            p->rateOverTime = std::clamp(static_cast<float>(data->cashAmount) / 10.0f, 5.0f, 15.0f);
        }
    }
}

void SpecialOfferDialog::OnQuantityChanged() {
    if (!data || !view) {
        return;
    }
    // The tier step has already computed the new price but not its text, which UpdatePriceDisplay
    // copies, so the text is rebuilt first.
    data->UpdatePriceText();
    UpdateCurrencyDisplay();
    UpdatePriceDisplay();
    SetupParticleEmitAmounts();
    UpdateQuantityButtonState();
}

void SpecialOfferDialog::ClearBonusIcons() {
    for (auto& icon : bonusIcons_) {
        // An icon may already have been destroyed along with its parent; its reference is then
        // empty and is skipped.
        if (icon) {
            engine::Object::Destroy(icon.Get());
        }
    }
    bonusIcons_.clear();
}

// Makes one icon for each non-empty key and fills in its sprite once the atlas has loaded. The
// keys are taken by value, so the coroutine owns them across its waits.
engine::Task<void> SpecialOfferDialog::LoadBonusIconsAsync(std::vector<std::string> keys, bool isAvatar) {
    engine::Ref<SpecialOfferDialog> self(this);
    for (const std::string& key : keys) {
        // Tested on each round, because a wait in the previous round may have outlived the dialog
        // or its view. The remaining keys then pass without effect.
        if (!self || !view || !view->bonusItemsRoot || !view->bonusItemIconTemplate || key.empty()) {
            continue;
        }
        engine::GameObject* icon = engine::GameObject::Instantiate(*view->bonusItemIconTemplate,
                                                                   view->bonusItemsRoot->GetGameObject());
        icon->SetActive(true);
        // Recorded before the load starts, so ClearBonusIcons can also remove an icon that is
        // still waiting for its sprite.
        bonusIcons_.emplace_back(icon);
        engine::Ref<engine::Image> image(icon->GetComponentInChildren<engine::Image>(true));
        if (!image) {
            continue;
        }
        using Resolver = PackAddressResolver;
        const std::optional<std::string> address =
            isAvatar ? Resolver::GetAvatarPackAddress(key) : Resolver::GetFramePackAddress(key);
        // A key without a pack address keeps its icon, with the look of the template.
        if (!address || address->empty()) {
            continue;
        }
        auto atlas = co_await AssetLoader::LoadAssetAsync<engine::SpriteAtlas>(*address);
        // All three can have changed during the wait: the dialog or the image may be gone, or the
        // atlas may have failed to load.
        if (!self || !atlas || !image) {
            continue;
        }
        if (auto sprite = atlas->GetSprite(key)) {
            image->sprite = sprite;
            // White removes any tint of the template, so the sprite appears in its own colours.
            image->color = engine::Color::White();
        }
    }
}

// Finds the item's row and shows it with the type and category of the list it was found in, which
// the row shown by SetupViewType was not given. If there are no settings or no list holds the key,
// the preview stays as SetupViewType left it.
engine::Task<void> SpecialOfferDialog::LoadItemPreviewAsync(std::string itemKey) {
    if (!view || !view->cuePreview) {
        co_return;
    }
    const auto inventory = foundation::LocalDB::Queries::Settings::GetInventorySettings();
    if (!inventory) {
        co_return;
    }
    // Ties each list to the type and category its rows get, as the list a row is in decides both.
    struct List {
        const pool::json::RowList<Tavrin::Network::Api::InventoryItemAPI>* rows;
        const char* type;
        const char* category;
    };
    const List lists[] = {{&inventory->cue, "Cue", "INVENTORY_CUE"},
                          {&inventory->avatar, "Avatar", "INVENTORY_AVATAR"},
                          {&inventory->frame, "Frame", "INVENTORY_FRAME"},
                          {&inventory->emote, "Emote", "INVENTORY_EMOTE"},
                          {&inventory->sentence, "Sentence", "INVENTORY_SENTENCE"}};
    for (const List& list : lists) {
        for (const auto& row : *list.rows) {
            if (row.key != itemKey) {
                continue;
            }
            InventoryItemData item;
            item.id = itemKey;
            item.type = list.type;
            item.category = list.category;
            item.categoryKey = list.category;
            // An unnamed row takes the offer's title, the same fallback as the name text in
            // SetupQuantityControls.
            item.title = row.name.empty() ? data->title : row.name;
            item.tags = row.tags;
            view->cuePreview->Show(&item);
            // The first match ends the search, so a key present in two lists takes its type from
            // the earlier one.
            co_return;
        }
    }
}

// An item offer uses the item's own key as its logo. Other offers, including an item view without
// a key, get one of three bundle logos chosen by price.
std::string SpecialOfferDialog::ResolveLogoKey(const SpecialOfferData& d) {
    if (d.viewType == ViewType::Item && !d.resolvedItemKey.empty()) {
        return d.resolvedItemKey;
    }
    return base::Format(LogoFormat, ResolveBundleTier(d.currentOfferPrice));
}

// Places the price among the store prices and divides them into three groups. With seven prices a
// group is (7 + 2) / 3 = 3 wide, so indexes 0 to 2 give tier 1, 3 to 5 give tier 2 and 6 gives
// tier 3.
int SpecialOfferDialog::ResolveBundleTier(int price) {
    const auto& tiers = OfferPricing::StorePriceTiers;
    const int count = static_cast<int>(tiers.size());
    // With no prices the group size would be (0 + 2) / 3 = 0, and the division at the end would
    // fail.
    if (count == 0) {
        return 1;
    }
    int index = 0;
    bool exact = false;
    for (int i = 0; i < count; ++i) {
        if (tiers[static_cast<size_t>(i)] == price) {
            index = i;
            exact = true;
            break;
        }
    }
    // A price between two entries takes the last entry below it, which is the nearest one when the
    // table ascends. A price below all entries stays at index 0, tier 1.
    if (!exact) {
        for (int i = 0; i < count; ++i) {
            if (tiers[static_cast<size_t>(i)] < price) {
                index = i;
            }
        }
    }
    // Rounding the group size up keeps the last index within the third group.
    const int group = (count + 2) / 3;
    return std::clamp(index / group + 1, 1, 3);
}

std::string SpecialOfferDialog::FormatTimer(SpecialOfferData::Duration remaining) {
    // Fractions of a second are dropped. Hours do not wrap at 24: 169,509 seconds become 47 hours,
    // since 47 * 3600 = 169,200, and the remaining 309 seconds become 5 minutes and 9 seconds.
    const long long total = std::chrono::duration_cast<std::chrono::seconds>(remaining).count();
    return foundation::StringExtensions::ReverseNumberWithSeparator(
        base::Format(TimerFormat, total / 3600, static_cast<int>(total % 3600 / 60), static_cast<int>(total % 60)));
}

void SpecialOfferDialog::Update() {
    UserInterface::Update();
    UpdateTimer();
}

void SpecialOfferDialog::UpdateTimer() {
    if (!view || !view->timerText) {
        return;
    }
    // The time comes from the shared cycle, also when the offer itself came from the context.
    const auto remaining = SpecialOfferData::GetActiveRemainingTime();
    // In the cooldown there is nothing to count down to: no row of zeros.
    const bool running = remaining > SpecialOfferData::Duration::zero();
    view->timerText->GetGameObject()->SetActive(running);
    if (running) {
        view->timerText->SetText(FormatTimer(remaining));
    }
}

void SpecialOfferDialog::Close() {
    // The context is static and outlives the dialog. If it stayed set, the next opening without an
    // offer of its own would load this one again instead of the random bundle.
    OfferContext::Clear();
    UserInterface::Close();
}

// Subscribers are told first, while the listeners and icons are still in place, and the base class
// is torn down last. The event therefore marks the end of the dialog object, not the call to
// Close.
void SpecialOfferDialog::Destroy() {
    if (OnOfferClosed.HasHandlers()) {
        OnOfferClosed.SafeRaise();
    }
    UnbindButtons();
    ClearBonusIcons();
    UserInterface::Destroy();
}

void RegisterSpecialOfferPage() {
    static const bool once = [] {
        // The shared page components and the inventory page are registered before this page's own
        // types. The static initializer makes repeated calls harmless.
        Zolt::UI::Controller::RegisterPageComponents();
        RegisterInventoryPage();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<SpecialOfferDialog>("SpecialOfferDialog");
            // Adds the fields common to all pages; the two below are this dialog's own.
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &SpecialOfferDialog::view).Field("fadeDuration", &SpecialOfferDialog::fadeDuration);
        }
        r.Register<SpecialOfferView>("SpecialOfferView")
            .Field("closeButton", &SpecialOfferView::closeButton)
            .Field("titleText", &SpecialOfferView::titleText)
            .Field("cashAmountText", &SpecialOfferView::cashAmountText)
            .Field("coinAmountText", &SpecialOfferView::coinAmountText)
            .Field("offerImage", &SpecialOfferView::offerImage)
            .Field("priceText", &SpecialOfferView::priceText)
            .Field("purchaseButton", &SpecialOfferView::purchaseButton)
            .Field("offerBGImage", &SpecialOfferView::offerBGImage)
            .Field("offerPurchaseButtonImage", &SpecialOfferView::offerPurchaseButtonImage)
            .Field("offerLogoImage", &SpecialOfferView::offerLogoImage)
            .Field("coinParticles", &SpecialOfferView::coinParticles)
            .Field("cashParticles", &SpecialOfferView::cashParticles)
            .Field("standaloneValueText", &SpecialOfferView::standaloneValueText)
            .Field("discountText", &SpecialOfferView::discountText)
            .Field("timerText", &SpecialOfferView::timerText)
            .Field("itemCueDetails", &SpecialOfferView::itemCueDetails)
            .Field("itemEffectDetails", &SpecialOfferView::itemEffectDetails)
            .Field("cueNameText", &SpecialOfferView::cueNameText)
            .Field("cueEffectCountText", &SpecialOfferView::cueEffectCountText)
            .Field("cashQuantityControls", &SpecialOfferView::cashQuantityControls)
            .Field("coinQuantityControls", &SpecialOfferView::coinQuantityControls)
            .Field("cashMinusButton", &SpecialOfferView::cashMinusButton)
            .Field("cashPlusButton", &SpecialOfferView::cashPlusButton)
            .Field("coinMinusButton", &SpecialOfferView::coinMinusButton)
            .Field("coinPlusButton", &SpecialOfferView::coinPlusButton)
            .Field("economicViewContainer", &SpecialOfferView::economicViewContainer)
            .Field("itemViewContainer", &SpecialOfferView::itemViewContainer)
            .Field("cuePreview", &SpecialOfferView::cuePreview)
            .Field("bonusItemsRoot", &SpecialOfferView::bonusItemsRoot)
            .Field("bonusItemIconTemplate", &SpecialOfferView::bonusItemIconTemplate)
            .Field("bonusInfoText", &SpecialOfferView::bonusInfoText)
            .Field("bonusInfoTextRoot", &SpecialOfferView::bonusInfoTextRoot);
        return true;
    }();
    (void)once;
}

} // namespace economy

// The close event is static, so its handlers would carry over from one test to the next.
// Registering the reset during static initialization spares each test from clearing them.
const bool resetSpecialOfferDialogAfterEachTest =
    base::StaticResets::Add("SpecialOfferDialog", &economy::SpecialOfferDialog::ResetEvents);
