/*
 * Fills one table card and turns a tap on it into the start of a matchmaking. Bind keeps a copy of
 * the data, sets texts and lock at once and lets the pictures follow through SetIcon. A tap goes
 * from OnButtonClicked to TryPassEntryGuards and then EnterTable; these last two are static and
 * take the table as an argument instead of reading a card. The two events are static as well, so
 * one subscription hears of a chosen table or an unaffordable fee from whichever card was tapped.
 */
#include "lobby/gametable/GameTableItem.h"

#include "foundation/state/RouteContext.h"
#include "foundation/vpndetection/VpnDetectionService.h"
#include "base/Format.h"
#include "base/StaticResets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/currency/Economy.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"
#include "foundation/util/StringExtensions.h"
#include "lobby/gametable/MainMenuData.h"

namespace lobby {

namespace {

using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;

const std::string NoInternetMessage = "اتصال اینترنت برقرار نیست. لطفاً اتصال خود را بررسی کنید.";
const std::string NetworkErrorTitle = "خطای شبکه";
const std::string NotEnoughCoinsTitle = "اعتبار کافی نیست";
const char* NotEnoughCoinsText = "برای ورود به این میز به {0} سکه نیاز دارید. برای خرید سکه به فروشگاه بروید؟";
const std::string GoToShop = "برو به فروشگاه";
const std::string No = "خیر";
const std::string VpnTitle = "VPN روشن است";
const std::string VpnText = "برای تجربه بهتر و پایدارتر در بازی، لطفاً VPN خود را قطع کنید.";
const std::string LockText = "بازگشایی در سطح {0}";
const std::string MissingTableTitle = "خطا";

// Null when no route context is registered; EnterTable then skips the selected id but still goes
// on.
app::IAppState* AppState() {
    const auto& context =
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    return context ? context->State() : nullptr;
}

} // namespace

std::string GameTableItem::AmountText(std::int64_t amount) {
    return foundation::StringExtensions::ReverseNumberWithSeparator(base::ToText(amount, "N0"));
}

void GameTableItem::Bind(const GameTableItemData& data) {
    item = data;
    isLocked = !data.isUnlocked;
    // The pictures load in the background, so the texts and the lock below do not wait for them.
    SetIcon(data).Forget();
    if (titleText) {
        titleText->SetText(data.title);
    }
    if (engine::Text* label = Text()) {
        label->SetText(AmountText(data.price ? data.price->Amount : 0));
    }
    if (prizeText) {
        prizeText->SetText(AmountText(data.prize ? data.prize->Amount : 0));
    }
    ApplyLockState();
}

// `data` is taken by value because the coroutine can outlive the reference Bind was given. `self`
// tells after the last load whether the card still exists; no member may be touched before that
// check.
engine::Task<void> GameTableItem::SetIcon(GameTableItemData data) {
    engine::Ref<GameTableItem> self(this);
    auto lockSprite = co_await ::AssetLoader::LoadIconAsync("TABLE_LOCK", IconCategory);
    auto gradientSprite = co_await ::AssetLoader::LoadIconAsync("gradient-fade-dark", IconCategory);
    auto tableSprite = co_await ::AssetLoader::LoadIconAsync(data.id, IconCategory);
    if (!self) {
        co_return;
    }
    if (lockImage) {
        lockImage->sprite = lockSprite;
    }
    if (gradientImage) {
        gradientImage->sprite = gradientSprite;
    }
    if (iconImage) {
        iconImage->sprite = tableSprite;
    }
}

void GameTableItem::ApplyLockState() {
    Button()->SetInteractable(!isLocked);
    if (iconImage) {
        iconImage->color = isLocked ? LockedTint : engine::Color::White();
    }
    SetLockOverlayVisible(isLocked);
    if (isLocked && lockLabel) {
        lockLabel->SetText(base::Format(LockText, item ? item->requiredLevel : 0));
    }
}

// Changes the lock without loading pictures or setting the other texts again. The stored item is
// updated too, so that it agrees with isLocked. A card that was never bound ends up unlocked
// whatever is passed.
void GameTableItem::RefreshLockState(bool isUnlocked) {
    if (item) {
        item->isUnlocked = isUnlocked;
    }
    isLocked = item && !isUnlocked;
    ApplyLockState();
}

void GameTableItem::SetLockOverlayVisible(bool visible) {
    if (lockOverlay && lockOverlay->ActiveSelf() != visible) {
        lockOverlay->SetActive(visible);
    }
}

// With requiredLevel 5, level 4 gives false and level 5 gives true; a card without an item gives
// false.
bool GameTableItem::IsUnlockedForLevel(int level) const { return item && level >= item->requiredLevel; }

void GameTableItem::OnButtonClicked() {
    if (isLocked || !item) {
        return;
    }
    // A copy, because the guards and EnterTable raise events and open pages while holding the
    // pointer; a listener that rebinds this card would otherwise change the data under them.
    const GameTableItemData data = *item;
    if (TryPassEntryGuards(&data, UIShowType::OVER_CURRENT)) {
        EnterTable(&data);
    }
}

bool GameTableItem::TryPassEntryGuards(const GameTableItemData* item, UIShowType uIShowType) {
    if (!item) {
        return false;
    }
    if (engine::PlatformShell::Current().Reachability() == engine::NetworkReachability::NotReachable) {
        Sorvel::UI::ApiErrorHandler::Handle(Kavo::Api::ResponseStatus::INTERNET_ERROR, NoInternetMessage,
                                std::vector<std::string>{"no_internet"}, false, NetworkErrorTitle,
                                Sorvel::UI::ApiErrorHandler::DefaultMessage, UIShowType::OVER_CURRENT);
        return false;
    }
    if (item->price && item->price->Amount > 0) {
        const auto balance = Qarn::Economy::Economy::GetCurrencyBalance("COIN");
        // Only a known balance below the fee refuses; a missing one passes. With a fee of 500, a
        // balance of 499 is refused and 500 passes.
        if (balance && balance->Balance < item->price->Amount) {
            const int fee = static_cast<int>(item->price->Amount);
            OnTableEntryFailed.Raise(fee);
            Sorvel::UI::UIHelper::ShowYesNoDialog(
                NotEnoughCoinsTitle, base::Format(NotEnoughCoinsText, fee), GoToShop, No,
                [](Sorvel::UI::UIHelper::YesNoResult result) {
                    // Going to the shop does not resume the entry: the guard has already returned
                    // false, so the player has to tap the table again.
                    if (result == Sorvel::UI::UIHelper::YesNoResult::Yes) {
                        UIController::ShowDialogAsync("Shop", UIShowType::STACK);
                    }
                },
                uIShowType);
            return false;
        }
    }
    if (app::VpnDetectionService::IsVpnLikelyActive()) {
        Sorvel::UI::UIHelper::ShowOkDialog(VpnTitle, VpnText, nullptr, UIShowType::OVER_CURRENT);
        return false;
    }
    return true;
}

void GameTableItem::EnterTable(const GameTableItemData* item) {
    if (!item) {
        return;
    }
    // The card may be older than the stored list, so the table is looked up again and must still
    // be online.
    MainMenuData tables;
    tables.Load();
    Tavrin::Network::Api::TableItem table;
    if (!tables.TryGetGameTableById(item->id, table) || !table.isOnline) {
        engine::Log::Error("[GameTableItem] Table '" + item->id +
                           "' is not among the stored online tables — not entering it.");
        Sorvel::UI::UIHelper::ShowOkDialog(MissingTableTitle, Sorvel::UI::ApiErrorHandler::DefaultMessage, nullptr,
                                           UIShowType::OVER_CURRENT);
        return;
    }
    if (app::IAppState* state = AppState()) {
        // Stored before the event and the page change, so that listeners and the matchmaking page
        // find the id already set.
        state->SetSelectedGameTableId(item->id);
    }
    foundation::LocalDB::Queries::User::SetLastPlayedTableKey(item->id);
    OnTableSelected.Raise(item->id);
    UIController::ShowDialogAsync("MatchMaking", UIShowType::STACK);
}

void GameTableItem::ResetEvents() {
    OnTableSelected.Clear();
    OnTableEntryFailed.Clear();
}

} // namespace lobby

// The events are static and keep their subscribers beyond the life of a card, so their clearing is
// registered here. The constant exists only to make this call run during static initialization.
const bool resetAfterEachTest = base::StaticResets::Add("GameTableItem", &lobby::GameTableItem::ResetEvents);
