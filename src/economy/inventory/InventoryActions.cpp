/*
 * Carries a purchase or an equip from the local checks through the server request to the state the
 * page should show. Buy and Equip share one in-flight flag, so a call made while either waits
 * returns Busy and sends nothing. A successful reply is merged into the page's loadout first, and
 * the result and events follow from that. Prices come from the item itself, except for a
 * replenish, which uses the effect pack's settings row.
 */
#include "economy/inventory/InventoryActions.h"

#include "base/Format.h"
#include "economy/cells/InventoryItemData.h"
#include "economy/inventory/CurrencyDisplayName.h"
#include "engine/core/Log.h"
#include "foundation/currency/Economy.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/events/Simulation.h"
#include "foundation/models/PlayerLoadout.h"
#include "foundation/state/AppState.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/ui/UIController.h"
#include "match/cueeffects/CueShotEffectChargeService.h"
#include "net/api/APIHandler.h"

#include <algorithm>

namespace economy {

namespace Api = Tavrin::Network::Api;
using Qarn::Economy::Configuration;
using Qarn::Economy::Economy;

// Runs onYes on a Yes answer alone; with another answer, or with an empty onYes, nothing follows.
InventoryActions::YesNo InventoryActions::showYesNo = [](const std::string& title, const std::string& text,
                                                         const std::string& yes, const std::string& no,
                                                         std::function<void()> onYes) {
    Sorvel::UI::UIHelper::ShowYesNoDialog(title, text, yes, no, [onYes](Sorvel::UI::UIHelper::YesNoResult r) {
        if (r == Sorvel::UI::UIHelper::YesNoResult::Yes && onYes) {
            onYes();
        }
    });
};

namespace {

// The match is exact and case-sensitive; an item without a tag list has no tags.
bool HasTag(const InventoryItemData& item, const char* tag) {
    return item.tags && std::find(item.tags->begin(), item.tags->end(), tag) != item.tags->end();
}

// Returns a copy, so the row stays valid after the settings object is gone. With duplicate keys
// the first row wins; missing settings or an empty key give none.
std::optional<Api::InventoryItemAPI> EffectPackRow(const std::string& key) {
    auto settings = foundation::LocalDB::Queries::Settings::GetInventorySettings();
    if (!settings || key.empty()) {
        return std::nullopt;
    }
    for (const auto& row : settings->cueEffect) {
        if (row.key == key) {
            return row;
        }
    }
    return std::nullopt;
}

// A currency without a balance record counts as 0, so anything priced in it is unaffordable.
std::int64_t BalanceOf(const std::string& currencyId) {
    auto balance = Economy::GetCurrencyBalance(currencyId);
    return balance ? balance->Balance : 0;
}

// The Persian word of a currency definition's name, or none when no definition has that id.
std::optional<std::string> CurrencyWord(const std::string& currencyId) {
    auto def = Configuration::Load().GetCurrency(currencyId);
    if (!def) {
        return std::nullopt;
    }
    return CurrencyDisplayName::ToPersian(def->Name);
}

// Relies on effectPackKey, which InventoryDialog::OnSelectionChanged fills in for cues that have
// an effect. A cue without it is handled like an ordinary item.
bool IsEffectCue(const InventoryItemData& item) { return item.type == "Cue" && !item.effectPackKey.empty(); }

// Clears the flag however the road ends.
struct InFlightGuard {
    // Shared ownership keeps the flag alive until the guard is destroyed, even if the
    // InventoryActions object goes first.
    std::shared_ptr<bool> flag;
    // Sets the flag without testing it, so the caller must have checked that it is false.
    explicit InFlightGuard(std::shared_ptr<bool> f) : flag(std::move(f)) { *flag = true; }
    ~InFlightGuard() { *flag = false; }
};

} // namespace

// The loadout is shared with the page, which sees each sync made here. It must not be null,
// because the methods dereference it directly.
InventoryActions::InventoryActions(std::shared_ptr<PlayerLoadout> loadout) : loadout_(std::move(loadout)) {}

ItemEquipeState InventoryActions::Resolve(const InventoryItemData& item, std::string& lockedLevelText) const {
    return InventoryItemStateResolver::Resolve(&item, loadout_.get(), lockedLevelText);
}

int InventoryActions::AmountOf(const InventoryItemData& item) const {
    return IsEffectCue(item) ? item.effectCharges : loadout_->GetConsumableAmount(&item);
}

// Reads the state and amount from the loadout as it is now, so call it after the reply has been
// synced.
InventoryActions::Result InventoryActions::Shown(Outcome outcome, const InventoryItemData& item) const {
    Result r;
    r.outcome = outcome;
    r.state = Resolve(item, r.lockedLevelText);
    r.amount = AmountOf(item);
    if (r.state == ItemEquipeState::Replenish && !item.effectPackKey.empty()) {
        r.effectPriceText = EffectPackPriceText(item.effectPackKey);
    }
    return r;
}

void InventoryActions::MirrorAppLoadout() const {
    // The match reads the app-wide loadout: it follows every equip, not only the next user record.
    auto& state = Kavo::EventManager::Simulation::SingletonRegister<app::AppState>::instance();
    // When the page already works on the app-wide object there is nothing to copy. Otherwise the
    // loadout field alone is copied; the app-wide lists of equippables and consumables stay as
    // they are.
    if (state && state->Loadout() && state->Loadout() != loadout_.get()) {
        state->Loadout()->loadout = loadout_->loadout;
    }
}

// A local check made before the request. With a price of 500, a balance of 500 passes and 499 does
// not.
bool InventoryActions::HasEnoughCurrencyFor(const InventoryItemData& item, bool isReplenish) {
    if (isReplenish && !item.effectPackKey.empty()) {
        auto row = EffectPackRow(item.effectPackKey);
        // Without a usable price and a known currency there is nothing to compare, so the check
        // passes and the server's reply decides.
        if (!row || row->price <= 0 || row->currency.empty() || !Configuration::Load().GetCurrency(row->currency)) {
            return true;
        }
        return BalanceOf(row->currency) >= row->price;
    }
    if (!item.price || item.price->Amount <= 0 || !item.price->CurrenncyItem || item.price->CurrenncyItem->Id.empty()) {
        return true;
    }
    return BalanceOf(item.price->CurrenncyItem->Id) >= item.price->Amount;
}

void InventoryActions::PromptGoToShopForCurrency(const InventoryItemData& item, bool isReplenish) {
    std::int64_t amount = 0;
    std::optional<std::string> name;
    if (isReplenish && !item.effectPackKey.empty()) {
        if (auto row = EffectPackRow(item.effectPackKey)) {
            amount = row->price;
            name = CurrencyWord(row->currency);
        }
    } else if (item.price) {
        amount = item.price->Amount;
        if (item.price->CurrenncyItem) {
            name = CurrencyDisplayName::ToPersian(item.price->CurrenncyItem->Name);
        }
    }
    // The generic word for currency stands in when no name was found, so the sentence still reads
    // properly.
    const std::string word = name.value_or("ارز");
    const std::string text = base::Format("برای خرید {0} به {1} {2} نیاز دارید. برای خرید {3} به فروشگاه بروید؟",
                                          item.title, amount, word, word);
    showYesNo("اعتبار کافی نیست", text, "برو به فروشگاه", "خیر", [] {
        Zolt::UI::Controller::UIController::ShowDialogAsync("Shop", Zolt::UI::Controller::UIShowType::STACK);
    });
}

std::string InventoryActions::EffectPackPriceText(const std::string& effectPackKey) {
    auto row = EffectPackRow(effectPackKey);
    // An unknown pack has no price to show: no text rather than a made-up one.
    if (!row || row->price <= 0) {
        return "";
    }
    // A negative amount is shown as 0. A pack of 20 at price 500, in a currency whose word is
    // "سکه", reads "20 افکت 500 سکه".
    const int amount = std::max(0, row->amount);
    if (auto name = CurrencyWord(row->currency)) {
        return base::Format("{0} افکت {1} {2}", amount, row->price, *name);
    }
    return base::Format("{0} افکت {1}", amount, row->price);
}

// The item is held by reference and used again after the wait, so the caller must keep it alive
// until the task ends. InventoryDialog::Buy does so with the copy in its own coroutine frame.
engine::Task<InventoryActions::Result> InventoryActions::Buy(InventoryItemData& item, engine::CancellationToken token) {
    if (*inFlight_) {
        co_return Result{Outcome::Busy, {}, {}, 0, {}};
    }
    std::string locked;
    // Decided once, before the request, because the purchase can change what Resolve returns. A
    // replenish buys the effect pack by its key; otherwise the item itself is bought by id.
    const bool replenish = Resolve(item, locked) == ItemEquipeState::Replenish;
    const std::string key = replenish ? item.effectPackKey : item.id;
    if (key.empty()) {
        engine::Log::Error("[InventoryDialog] Buy: resolved buy key is null/empty.");
        co_return Result{Outcome::Nothing, {}, {}, 0, {}};
    }
    if (!HasEnoughCurrencyFor(item, replenish)) {
        PromptGoToShopForCurrency(item, replenish);
        co_return Result{Outcome::NotEnough, {}, {}, 0, {}};
    }
    // Taken after the last early return. Nothing suspends between the Busy check and this line, so
    // on one thread two calls cannot both get through. Each way out below clears the flag.
    InFlightGuard busy(inFlight_);
    engine::Log::Info("Processing purchase for " + item.title + "...");
    std::optional<Api::Response<Api::BuyInventoryItemData>> reply;
    try {
        reply = co_await Api::APIHandlerAsync::ButInventoryItemAsync(key, token);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Purchase failed: ") + e.what());
        Sorvel::UI::ApiErrorHandler::Handle(nullptr, false, "خرید ناموفق",
                                            "خطایی هنگام خرید رخ داد. لطفاً دوباره تلاش کنید.");
        co_return Result{Outcome::Failed, {}, {}, 0, {}};
    }
    if (reply->Status() != Kavo::Api::ResponseStatus::SUCCEED) {
        engine::Log::Error(base::Format("Purchase failed with code {0}", reply->Code()));
        Sorvel::UI::ApiErrorHandler::Handle(&*reply, true, "خرید ناموفق", "عملیات ناموفق بود. لطفاً دوباره تلاش کنید.");
        co_return Result{Outcome::Failed, {}, {}, 0, {}};
    }
    // A successful reply may have no body; the loadout then stays unchanged.
    if (reply->Body()) {
        loadout_->AddEquippables(reply->Body()->equippables);
        loadout_->SyncConsumables(reply->Body()->consumables);
    }
    // Must come before Shown: AmountOf returns effectCharges for an effect cue and would otherwise
    // report the count held from before the purchase.
    if (replenish) {
        item.effectCharges = match::CueShotEffectChargeService::GetCharges(item.id);
    }
    Result result = Shown(Outcome::Bought, item);
    // Replaces the state Shown resolved. A consumable can be bought again at once, a replenished
    // cue stays on Replenish, and a newly bought item offers Equip. The CONSUMABLE tag is tested
    // first and so wins over replenish.
    result.state = HasTag(item, "CONSUMABLE") ? ItemEquipeState::Buy
                   : replenish                 ? ItemEquipeState::Replenish
                                               : ItemEquipeState::Equip;
    engine::Log::Info("Successfully bought " + item.title + "!");
    // A replenish spends the pack's price, which is what the player paid.
    std::string currency = item.price && item.price->CurrenncyItem ? item.price->CurrenncyItem->Id : "Coin";
    // An item without a price is reported as "Coin" with amount 0. For a replenish, the pack's row
    // overrides these values if it is found.
    float amount = item.price ? static_cast<float>(item.price->Amount) : 0.0f;
    if (replenish) {
        if (auto row = EffectPackRow(item.effectPackKey)) {
            currency = row->currency.empty() ? currency : row->currency;
            amount = static_cast<float>(row->price);
        }
    }
    OnInventoryItemPurchased.Raise(item.type, item.id, currency, amount);
    co_return result;
}

// As in Buy, the item must outlive the task.
engine::Task<InventoryActions::Result> InventoryActions::Equip(InventoryItemData& item,
                                                               engine::CancellationToken token) {
    if (*inFlight_) {
        co_return Result{Outcome::Busy, {}, {}, 0, {}};
    }
    // Already equipped locally: no request is sent, and the result carries the current state with
    // outcome Nothing.
    if (loadout_->IsEquipped(&item)) {
        co_return Shown(Outcome::Nothing, item);
    }
    InFlightGuard busy(inFlight_);
    engine::Log::Info("Equipping " + item.title + "...");
    std::optional<Api::Response<Api::EquipItemApiData>> reply;
    try {
        reply = co_await Api::APIHandlerAsync::EquipInventoryItemAsync(item.id, token);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Equip failed: ") + e.what());
        Sorvel::UI::ApiErrorHandler::Handle(nullptr, false, "تجهیز ناموفق",
                                            "خطایی هنگام تجهیز آیتم رخ داد. لطفاً دوباره تلاش کنید.");
        co_return Result{Outcome::Failed, {}, {}, 0, {}};
    }
    if (reply->Status() == Kavo::Api::ResponseStatus::SUCCEED) {
        loadout_->SyncLoadout(reply->Body() ? reply->Body()->equippables : std::nullopt);
        MirrorAppLoadout();
        // Carries a default-constructed item, so listeners learn that something changed but not
        // what.
        Economy::onPlayersInventoryItemUpdated.Raise(Qarn::Economy::PlayerInventoryItem{});
        engine::Log::Info("Successfully equipped " + item.title + "!");
        OnItemEquipped.Raise(item.type, item.id);
        co_return Shown(Outcome::Equipped, item);
    }
    const auto& errors = reply->Error();
    // The server already has the item equipped and the local loadout is behind, so this error is
    // handled as a success. Other errors go on to the failure path below.
    if (reply->Status() == Kavo::Api::ResponseStatus::BAD_REQUEST && errors &&
        std::find(errors->begin(), errors->end(), "err_game_equippableAlreadyEquipped") != errors->end()) {
        // Builds the single row the server did not send, so that SyncLoadout can mark the item
        // equipped as it would after a normal reply.
        Api::UserEquippable equipped;
        equipped.key = item.id;
        equipped.isEquipped = true;
        loadout_->SyncLoadout(pool::json::RowList<Api::UserEquippable>(std::vector{equipped}));
        MirrorAppLoadout();
        OnItemEquipped.Raise(item.type, item.id);
        engine::Log::Info("Already equipped " + item.title + "!");
        co_return Shown(Outcome::AlreadyEquipped, item);
    }
    engine::Log::Error(base::Format("Equip failed with code {0}", reply->Code()));
    Sorvel::UI::ApiErrorHandler::Handle(&*reply, false, "تجهیز ناموفق", "عملیات ناموفق بود. لطفاً دوباره تلاش کنید.");
    co_return Result{Outcome::Failed, {}, {}, 0, {}};
}

} // namespace economy
