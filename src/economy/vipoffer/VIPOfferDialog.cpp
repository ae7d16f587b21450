/*
 * Runs the VIP page, its icon grids and a banner whose button opens a page. Enabling the page
 * loads its data, starts an asynchronous binding and attaches the button listeners. The binding
 * writes the texts, then waits for the grids, which clone a template for each key and let each
 * clone load its own picture. Objects can be destroyed during such a wait, so the coroutines that
 * touch members afterwards hold a Ref to themselves and test it first. Closing the page clears the
 * offer context, which decides what the next load shows.
 */
#include "economy/vipoffer/VIPOfferDialog.h"

#include "base/Format.h"
#include "base/StaticResets.h"
#include "economy/offers/OfferContext.h"
#include "economy/shop/PurchaseNotice.h"
#include "economy/vipoffer/VIPOfferView.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Sprite.h"
#include "engine/task/TaskCombinators.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/ui/UIController.h"
#include "foundation/util/StringExtensions.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"

namespace economy {

namespace {

// {0} takes text already grouped by Money, while the two formats below take plain integers: a
// discount of 25 starts the label with "25%".
constexpr const char* StandaloneFormat = "قیمت در فروشگاه <size=1.5em>{0} تومان</size>";
constexpr const char* DiscountFormat = "{0}%<br>تخفیف";
constexpr const char* DaysFormat = "خرید <color=yellow>{0} روز</color> اشتراک VIP";

using Tavrin::Network::Auth::Authenticator;

std::string Money(int amount) {
    return foundation::StringExtensions::ReverseNumberWithSeparator(base::Format("{0:N0}", amount));
}

} // namespace

// ---------------------------------------------------------------- icons and grids

engine::Task<void> VIPOfferItemIcon::LoadAsync(std::string key) {
    _itemKey = key;
    if (key.empty()) {
        co_return;
    }
    const auto inventory = foundation::LocalDB::Queries::Settings::GetInventorySettings();
    if (!inventory) {
        co_return;
    }
    struct List {
        const pool::json::RowList<Tavrin::Network::Api::InventoryItemAPI>* rows;
        const char* category;
    };
    // The lists are searched in this order and the first match ends the search, so a key found in
    // two lists takes the earlier category. The category goes to the asset loader together with
    // the key.
    const List lists[] = {{&inventory->cue, "INVENTORY_CUE"},
                          {&inventory->avatar, "INVENTORY_AVATAR"},
                          {&inventory->frame, "INVENTORY_FRAME"},
                          {&inventory->emote, "INVENTORY_EMOTE"},
                          {&inventory->sentence, "INVENTORY_SENTENCE"}};
    for (const List& list : lists) {
        for (const auto& row : *list.rows) {
            if (row.key != key) {
                continue;
            }
            // The name is set before the wait, so it can be read while the picture is still
            // loading.
            if (nameText) {
                nameText->SetText(row.name);
            }
            if (!iconImage) {
                co_return;
            }
            // Taken before the wait, because the grid may clear its icons meanwhile. Below, self
            // must be tested before iconImage, which is a member of the object that may be gone.
            engine::Ref<VIPOfferItemIcon> self(this);
            auto sprite = co_await AssetLoader::LoadIconAsync(key, list.category);
            if (self && iconImage) {
                iconImage->sprite = sprite;
                // A missing picture shows a colour of its own rather than nothing.
                iconImage->color = sprite ? engine::Color::White() : engine::Random::ColorHSV(0, 1, 0.5f, 0.8f, 0.6f, 0.9f);
            }
            co_return;
        }
    }
}

void VIPOfferItemIcon::RemapReferences(const engine::CloneMap& map) {
    // Each reference to a widget needs its own line here; one left out would not be passed to the
    // clone map.
    map.Remap(iconImage);
    map.Remap(nameText);
}

void VIPOfferItemGrid::RemapReferences(const engine::CloneMap& map) {
    map.Remap(root);
    map.Remap(iconTemplate);
}

void VIPOfferItemGrid::Clear() {
    for (auto& icon : _instances) {
        // An icon destroyed elsewhere leaves an empty Ref and is skipped.
        if (icon) {
            engine::Object::Destroy(icon->GetGameObject());
        }
    }
    _instances.clear();
}

void VIPOfferItemGrid::OnDestroy() {
    Clear();
    engine::Behaviour::OnDestroy();
}

engine::Task<void> VIPOfferItemGrid::PopulateAsync(std::vector<std::string> keys) {
    // Populating replaces the earlier icons, so showing the page again does not add a second set.
    Clear();
    if (keys.empty()) {
        if (root) {
            // With no keys the whole root is hidden, and a missing root is accepted without a
            // warning.
            root->GetGameObject()->SetActive(false);
        }
        co_return;
    }
    if (!root || !iconTemplate) {
        engine::Log::Warning("[VIPOfferItemGrid] " + GetGameObject()->Name() +
                             ": the root or the icon template is not assigned.");
        co_return;
    }
    // Undoes the hiding done by an earlier call with no keys.
    root->GetGameObject()->SetActive(true);
    std::vector<engine::Task<void>> loads;
    for (const std::string& key : keys) {
        if (key.empty()) {
            continue;
        }
        engine::GameObject* copy = engine::GameObject::Instantiate(*iconTemplate, root->GetGameObject());
        // Activated explicitly, so the template itself may be kept inactive.
        copy->SetActive(true);
        auto* icon = copy->GetComponent<VIPOfferItemIcon>();
        if (!icon) {
            engine::Log::Warning("[VIPOfferItemGrid] the icon template has no VIPOfferItemIcon.");
            engine::Object::Destroy(copy);
            continue;
        }
        _instances.emplace_back(icon);
        // The tasks are gathered and awaited only after the loop, so all the clones exist before
        // the wait for the first picture begins.
        loads.push_back(icon->LoadAsync(key));
    }
    for (auto& load : loads) {
        co_await load;
    }
}

// ---------------------------------------------------------------- the page

// Defined here, so that a subscriber links the reset below.
engine::Event<> VIPOfferDialog::OnOfferClosed;


void VIPOfferDialog::OnEnable() {
    UserInterface::OnEnable();
    if (data) {
        // Must come before BindDataAsync, which copies the loaded values into the widgets.
        data->Load();
    }
    // Not awaited: OnEnable goes on to attach the buttons while the grids may still be loading.
    BindDataAsync().Forget();
    if (view) {
        auto bind = [this](engine::Button* b, std::function<void()> f) {
            if (b) {
                // The listener's id is kept with its button so that OnDisable can remove it.
                // Without that, a page enabled twice would react twice to one click.
                listeners_.emplace_back(b, b->onClick.AddListener(std::move(f)));
            }
        };
        bind(view->closeButton.Get(), [this] { Close(); });
        bind(view->purchaseButton.Get(), [this] { OnPurchaseClicked(); });
    }
}

void VIPOfferDialog::OnDisable() {
    for (auto& [button, id] : listeners_) {
        button->onClick.RemoveListener(id);
    }
    listeners_.clear();
    UserInterface::OnDisable();
}

// A click only shows the notice; no purchase is started from here.
void VIPOfferDialog::OnPurchaseClicked() { PurchaseNotice::Show(); }

engine::Task<void> VIPOfferDialog::BindDataAsync() {
    // Numbers the bindings so that a late one can be told apart. If the page is shown again while
    // binding 1 waits, the counter becomes 2; when binding 1 finishes, 1 differs from 2 and bound_
    // stays false until binding 2 is done.
    const int generation = ++bindGeneration_;
    bound_ = false;
    if (!view || !data) {
        engine::Log::Error("[VIPOffer] No data assigned — closing dialog.");
        Close();
        co_return;
    }
    if (view->titleText) {
        view->titleText->SetText(data->title);
    }
    if (view->descriptionText) {
        view->descriptionText->SetText(data->description);
    }
    if (view->priceText) {
        view->priceText->SetText(data->price);
    }
    UpdateStandaloneAndDiscount();
    UpdateVIPDaysText();
    engine::Ref<VIPOfferDialog> self(this);
    std::vector<engine::Task<void>> grids;
    if (view->equippablesGrid) {
        // PopulateAsync receives its own copy of the keys, so a later Load that clears the lists
        // does not disturb a grid still being filled.
        grids.push_back(view->equippablesGrid->PopulateAsync(data->vipEquippableKeys));
    }
    if (view->chatEmotesGrid) {
        grids.push_back(view->chatEmotesGrid->PopulateAsync(data->vipChatEmoteKeys));
    }
    for (auto& g : grids) {
        co_await g;
    }
    // self comes first in the test, since bindGeneration_ may be read only while the page exists.
    if (self && generation == bindGeneration_) {
        bound_ = true;
    }
}

void VIPOfferDialog::UpdateStandaloneAndDiscount() {
    const bool discounted = data->currentDiscountPercent > 0;
    if (engine::Text* t = view->standaloneValueText.Get()) {
        // The shop price is shown only for comparison with a reduced one: a value of 100000 with a
        // discount of 0 stays hidden, and with 20 it appears along with the discount label.
        const bool shown = data->currentStandaloneValue > 0 && discounted;
        t->GetGameObject()->SetActive(shown);
        if (shown) {
            t->SetText(base::Format(StandaloneFormat, Money(data->currentStandaloneValue)));
        }
    }
    if (view->discountObject) {
        view->discountObject->SetActive(discounted);
    }
    if (engine::Text* t = view->discountText.Get()) {
        t->GetGameObject()->SetActive(discounted);
        if (discounted) {
            t->SetText(base::Format(DiscountFormat, data->currentDiscountPercent));
        }
    }
}

void VIPOfferDialog::UpdateVIPDaysText() {
    engine::Text* t = view->vipDaysText.Get();
    if (!t) {
        return;
    }
    // Zero days hides the label; its old text stays but is not seen.
    t->GetGameObject()->SetActive(data->vipDays > 0);
    if (data->vipDays > 0) {
        t->SetText(foundation::StringExtensions::ReverseNumberWithSeparator(base::Format(DaysFormat, data->vipDays)));
    }
}

void VIPOfferDialog::Close() {
    // With the context cleared, a later Load without a new offer takes the shop path instead of
    // repeating this offer.
    Tavrin::OfferEngine::OfferContext::Clear();
    UserInterface::Close();
}

void VIPOfferDialog::Destroy() {
    // Subscribers hear of the closing when the page is destroyed, not in Close, and before the
    // base class tears it down.
    if (OnOfferClosed.HasHandlers()) {
        OnOfferClosed.SafeRaise();
    }
    UserInterface::Destroy();
}

// ---------------------------------------------------------------- the banner

void VIPProposalBannerPanel::OnEnable() {
    // The bool is ignored: both events lead to RefreshState, which reads the current user itself,
    // so their order does not matter.
    vip_ = Authenticator::OnVIPStatusChanged.Subscribe([this](bool) { RefreshState(); });
    profile_ = Tavrin::Network::Api::APIListener::OnUserProfileRecived.Subscribe(
        [this](const Tavrin::Network::Api::UserDataModel*) { RefreshState(); });
    // Changes made while the panel was disabled raised no call here, so the state is read once on
    // enabling.
    RefreshState();
}

void VIPProposalBannerPanel::OnDisable() {
    Authenticator::OnVIPStatusChanged.Unsubscribe(vip_);
    Tavrin::Network::Api::APIListener::OnUserProfileRecived.Unsubscribe(profile_);
    vip_ = profile_ = 0;
}

void VIPProposalBannerPanel::Start() {
    // Zero means that no listener is attached yet, so a repeated Start does not add a second one.
    if (showVipPanelButton && click_ == 0) {
        click_ = showVipPanelButton->onClick.AddListener([this] { OnClicked(); });
    }
    RefreshState();
}

static bool UserIsVip() {
    auto user = Authenticator::User();
    // Nobody signed in counts as not VIP, so the button is shown in that case.
    return user && user->IsVIP;
}

void VIPProposalBannerPanel::RefreshState() {
    if (showVipPanelButton) {
        showVipPanelButton->GetGameObject()->SetActive(!UserIsVip());
    }
}

void VIPProposalBannerPanel::OnClicked() {
    // Checked again at the click, because the button may still be visible although the user has
    // become VIP. It is then hidden and no page opens.
    if (UserIsVip()) {
        RefreshState();
        return;
    }
    Zolt::UI::Controller::UIController::ShowDialogAsync(
        std::string(Zolt::UI::Controller::Example::ToString(uiToShow)), uiShowType);
}

void RegisterVIPOfferPage() {
    // The initialiser of a local static runs once, so calling this function again registers
    // nothing twice.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<VIPOfferDialog>("VIPOfferDialog");
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &VIPOfferDialog::view);
        }
        // These strings are the names under which the fields are registered; a new widget in the
        // view needs an entry here too.
        r.Register<VIPOfferView>("VIPOfferView")
            .Field("closeButton", &VIPOfferView::closeButton)
            .Field("titleText", &VIPOfferView::titleText)
            .Field("descriptionText", &VIPOfferView::descriptionText)
            .Field("offerImage", &VIPOfferView::offerImage)
            .Field("priceText", &VIPOfferView::priceText)
            .Field("purchaseButton", &VIPOfferView::purchaseButton)
            .Field("vipTitleImage", &VIPOfferView::vipTitleImage)
            .Field("vipBGImage", &VIPOfferView::vipBGImage)
            .Field("vipPurchaseButtonImage", &VIPOfferView::vipPurchaseButtonImage)
            .Field("vipLogoImage", &VIPOfferView::vipLogoImage)
            .Field("standaloneValueText", &VIPOfferView::standaloneValueText)
            .Field("discountText", &VIPOfferView::discountText)
            .Field("discountObject", &VIPOfferView::discountObject)
            .Field("vipDaysText", &VIPOfferView::vipDaysText)
            .Field("equippablesGrid", &VIPOfferView::equippablesGrid)
            .Field("chatEmotesGrid", &VIPOfferView::chatEmotesGrid);
        r.Register<VIPOfferItemGrid>("VIPOfferItemGrid")
            .Field("root", &VIPOfferItemGrid::root)
            .Field("iconTemplate", &VIPOfferItemGrid::iconTemplate);
        r.Register<VIPOfferItemIcon>("VIPOfferItemIcon")
            .Field("iconImage", &VIPOfferItemIcon::iconImage)
            .Field("nameText", &VIPOfferItemIcon::nameText);
        r.Register<VIPProposalBannerPanel>("VIPProposalBannerPanel")
            .Field("proposalText", &VIPProposalBannerPanel::proposalText)
            .Field("showVipPanelButton", &VIPProposalBannerPanel::showVipPanelButton)
            .Field("bannerImage", &VIPProposalBannerPanel::bannerImage);
        return true;
    }();
    (void)once;
}

} // namespace economy

// Runs during static initialisation and hands over ResetEvents, so that handlers left by one test
// do not reach the next.
const bool resetVipOfferAfterEachTest = base::StaticResets::Add("VIPOfferDialog", &economy::VIPOfferDialog::ResetEvents);
