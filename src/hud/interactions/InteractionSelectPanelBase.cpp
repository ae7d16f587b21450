/*
 * Runs a picker from list to purchase: Start builds a button for each pack, a click opens the
 * preview or the buying offer, and a chosen item goes out through the current match's provider.
 * _packAmounts is the shared record of what is left; the local store fills it, and
 * acknowledgements and purchase replies then update it together with the buttons. Sends are
 * numbered, so answers, failures and time-outs that arrive late can be told from the newest send.
 * Subclasses supply the packs, the buttons and the preview, and this code decides when each is
 * used.
 */
#include "hud/interactions/InteractionSelectPanelBase.h"

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/Selectable.h"
#include "foundation/currency/Configuration.h"
#include "foundation/currency/Economy.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/IAppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBUser.h"
#include "match/IGameProvider.h"
#include "net/api/APIHandler.h"
#include "net/auth/Authenticator.h"
#include "net/http/ResponseExtensions.h"

namespace hud {

namespace {

// Texts composed here.
constexpr const char* kNotEnoughTitle = "اعتبار کافی نیست";
constexpr const char* kNotEnoughMessage = "برای خرید این پک به {0} {1} نیاز دارید.";
constexpr const char* kBuyTitle = "خرید پک";
constexpr const char* kBuyMessage = "موجودی این پک تمام شده است.\nآیا می\u200cخواهید آن را با {0} {1} خریداری کنید؟";
constexpr const char* kBuyYes = "بله ({0} {1})";
constexpr const char* kBuyNo = "خیر";

// Asks for the user on every call, so a changed status counts at once; with no user the answer is
// no.
bool IsVip() {
    auto user = Tavrin::Network::Auth::Authenticator::User();
    return user && user->IsVIP;
}

// Gives null when there is no route context, no state or no provider. The pointer is borrowed, so
// it is fetched anew for a send and not stored.
match::IGameProvider* CurrentProvider() {
    const auto& context =
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    app::IAppState* state = context ? context->State() : nullptr;
    return state != nullptr ? state->GameProvider().get() : nullptr;
}

} // namespace

void InteractionSelectPanelBase::Awake() {
    // The event is static and outlives this panel, and the handler holds a bare this, so the id is
    // kept for OnDestroy to unsubscribe with.
    otherShown_ = OnPanelShown.Subscribe([this](InteractionSelectPanelBase* p) { HandleOtherPanelShown(p); });
}

void InteractionSelectPanelBase::Start() { InitializeAsync().Forget(); }

void InteractionSelectPanelBase::OnDestroy() {
    OnPanelShown.Unsubscribe(otherShown_);
    // Signals the token handed to a running purchase request, so that it need not finish for a
    // panel that is gone.
    purchase_.Cancel();
    ClearPackButtons();
}

engine::Task<void> InteractionSelectPanelBase::InitializeAsync() {
    co_await BuildPackListAsync(GetPacks(), GetConsumableAmounts());
}

void InteractionSelectPanelBase::Show() {
    GetGameObject()->SetActive(true);
    // The panel hears its own event too; HandleOtherPanelShown ignores it by comparing pointers,
    // and the other open pickers hide.
    OnPanelShown.Raise(this);
}

// Resets the sending state along with the preview but leaves sendSerial_ alone, so the answer to a
// send still under way is counted and raises its events.
void InteractionSelectPanelBase::ClosePreview() {
    HidePreview();
    _activePackId.reset();
    _isSending = false;
    SetSendingUI(false);
}

void InteractionSelectPanelBase::Hide() {
    ClosePreview();
    GetGameObject()->SetActive(false);
}

// Steps back one level at a time: with a preview open the first call closes only the preview, the
// second hides the panel and the third shows it again.
void InteractionSelectPanelBase::Toggle() {
    if (IsItemPreviewVisible()) {
        ClosePreview();
    } else if (GetGameObject()->ActiveSelf()) {
        Hide();
    } else {
        Show();
    }
}

void InteractionSelectPanelBase::HidePreviewAndClearSending() { ClosePreview(); }

void InteractionSelectPanelBase::HandleOtherPanelShown(InteractionSelectPanelBase* shownPanel) {
    if (shownPanel != this && GetGameObject()->ActiveSelf()) {
        Hide();
    }
}

int InteractionSelectPanelBase::Amount(const std::string& packId) const {
    auto it = _packAmounts.find(packId);
    return it != _packAmounts.end() ? it->second : 0;
}

const InventoryItemAPI* InteractionSelectPanelBase::PackRow(const std::string& packId) const {
    auto it = _packItems.find(packId);
    return it != _packItems.end() ? &it->second : nullptr;
}

// Clicking the pack whose preview is open closes it. The id is taken by value because the
// coroutine can outlive the caller's string.
engine::Task<void> InteractionSelectPanelBase::OnPackClicked(std::string packId) {
    if (_activePackId == packId && IsItemPreviewVisible()) {
        ClosePreview();
        co_return;
    }
    if (Amount(packId) > 0 || IsVip()) {
        // Set before the wait, so that a repeated click or an acknowledgement arriving meanwhile
        // already sees which pack is active.
        _activePackId = packId;
        co_await ShowPreviewAsync(packId);
        co_return;
    }
    if (IsItemPreviewVisible()) {
        ClosePreview();
    }
    PromptBuyPack(packId);
}

// More than a query: when nothing is left it closes the preview and opens the buying offer itself,
// so a caller that gets false only has to stop.
bool InteractionSelectPanelBase::HasRemainingAmount(const std::string& packId) {
    if (IsVip() || Amount(packId) > 0) {
        return true;
    }
    if (IsItemPreviewVisible()) {
        ClosePreview();
    }
    PromptBuyPack(packId);
    return false;
}

void InteractionSelectPanelBase::RaiseInteractionSent(bool isSentence, const std::string& packId,
                                                      const std::string& currency) {
    if (OnInteractionSent.HasHandlers()) {
        OnInteractionSent.Raise(isSentence, packId, currency);
    }
    if (InteractionSent.HasHandlers()) {
        InteractionSent.Raise(packId, isSentence ? "sentence" : "emote");
    }
}

// Example of the numbering: send 1 times out and the player sends again as 2. When the answer to 1
// then comes, 1 differs from sendSerial_ 2, so the spinner stays for send 2, while the events and
// amounts of answer 1 are still handled.
void InteractionSelectPanelBase::SendInteractionAsync(const std::string& packId, const std::string& itemId,
                                                      bool isSentence, const std::string& currency) {
    const std::string type = TypeName();
    match::IGameProvider* provider = CurrentProvider();
    if (provider == nullptr) {
        engine::Log::Warning("[" + type + "] No active game provider; interaction not sent.");
        return;
    }
    const int send = ++sendSerial_;
    std::exception_ptr failure;
    try {
        _isSending = true;
        SetSendingUI(true);
        // The acknowledgement may come after the panel is destroyed, so the callback holds this
        // reference and returns early when it is empty.
        engine::Ref<InteractionSelectPanelBase> self(this);
        engine::Task<void> task = provider->InteractWithTimeout(
            packId, itemId, [self, send, isSentence, packId, currency](const InteractAcknowledgement* ack) {
                InteractionSelectPanelBase* panel = self.Get();
                if (panel == nullptr) {
                    return;
                }
                // A late answer still brings its amounts, but the spinner of a newer send stays.
                if (send == panel->sendSerial_) {
                    panel->_isSending = false;
                    panel->SetSendingUI(false);
                }
                // Acceptance needs both the flag and an empty error text. Listeners are told
                // before the amounts are refreshed, because the refresh may close the preview and
                // open a dialog.
                if (ack != nullptr && ack->ack && ack->error.empty()) {
                    panel->RaiseInteractionSent(isSentence, packId, currency);
                }
                panel->RefreshPackAmounts(ack);
            });
        // The transport refuses by failing its task (offline play does so at once).
        if (task.IsFaulted()) {
            failure = task.Exception();
        } else {
            // The task moves into WatchSend, whose frame keeps it until it ends; the spinner's
            // time limit runs beside it and neither holds up the caller.
            WatchSend(std::move(task), send).Forget();
            TimeoutSendSpinnerAsync(send).Forget();
        }
    } catch (...) {
        // A throw while starting the send joins the path of a failed task, so the spinner switched
        // on above is cleared in one place.
        failure = std::current_exception();
    }
    if (failure) {
        SendFailed(failure, send);
    }
}

// Logs the failure of any send, but clears the spinner only if no newer send has started.
void InteractionSelectPanelBase::SendFailed(const std::exception_ptr& failure, int send) {
    if (send == sendSerial_) {
        _isSending = false;
        SetSendingUI(false);
    }
    std::string what = "unknown error";
    try {
        // Rethrowing is how the message is read out of an exception_ptr; something not derived
        // from std::exception keeps the default text.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    engine::Log::Error(engine::Format("[{0}] SendInteraction failed: {1}", TypeName(), what));
}

// Catches failures that come after SendInteractionAsync has returned. A normal end needs no work
// here, since the acknowledgement callback handles the result.
engine::Task<void> InteractionSelectPanelBase::WatchSend(engine::Task<void> task, int send) {
    engine::Ref<InteractionSelectPanelBase> self(this);
    try {
        co_await std::move(task);
    } catch (...) {
        if (self) {
            SendFailed(std::current_exception(), send);
        }
    }
}

engine::Task<void> InteractionSelectPanelBase::TimeoutSendSpinnerAsync(int send) {
    // Zero or a negative limit switches the time-out off, and the spinner then waits for an
    // answer, a failure or a closed preview.
    if (sendTimeoutSeconds <= 0) {
        co_return;
    }
    const float seconds = sendTimeoutSeconds;
    co_await engine::DelaySeconds(seconds, engine::DelayType::Realtime, GetGameObject()->GetCancellationTokenOnDestroy());
    // Ends only the waiting display. The send is not cancelled, so an acknowledgement after the
    // limit still updates amounts and raises the events.
    if (_isSending && send == sendSerial_) {
        engine::Log::Warning(engine::Format("[{0}] Interaction send ack timed out after {1}s.", TypeName(), seconds));
        _isSending = false;
        SetSendingUI(false);
    }
}

// Changes only the packs the acknowledgement lists and leaves the others as they were. An entry
// without an amount counts as 0.
void InteractionSelectPanelBase::RefreshPackAmounts(const InteractAcknowledgement* ack) {
    if (ack == nullptr || !ack->data || !ack->data->consumables) {
        return;
    }
    for (const auto& c : *ack->data->consumables) {
        if (c.key.empty()) {
            continue;
        }
        const int amount = c.amount.value_or(0);
        _packAmounts[c.key] = amount;
        if (IInteractionPackButton* b = FindPackButton(c.key)) {
            b->SetAmount(amount);
        }
        // The open pack has just run out: an answer of 0 for it closes the preview and offers a
        // refill. Other packs only get their new number, and VIP players are not stopped by the
        // count.
        if (amount <= 0 && _activePackId == c.key && !IsVip()) {
            ClosePreview();
            PromptBuyPack(c.key);
        }
    }
}

// Returns null for a pack whose button is not finished yet, so callers must check; the amount
// stays in _packAmounts either way.
IInteractionPackButton* InteractionSelectPanelBase::FindPackButton(const std::string& packId) const {
    for (IInteractionPackButton* b : _packButtons) {
        if (b != nullptr && b->PackId() == packId) {
            return b;
        }
    }
    return nullptr;
}

// Gives an empty map when nothing is stored, which the list builder reads as 0 for each pack. If a
// key occurs twice, the later entry wins.
std::map<std::string, int> InteractionSelectPanelBase::GetConsumableAmounts() {
    std::map<std::string, int> amounts;
    auto stored = foundation::LocalDB::Queries::User::GetConsumables();
    if (!stored) {
        return amounts;
    }
    for (const auto& c : *stored) {
        if (!c.key.empty()) {
            amounts[c.key] = c.amount.value_or(0);
        }
    }
    return amounts;
}

void InteractionSelectPanelBase::ClearPackButtons() {
    for (IInteractionPackButton* b : _packButtons) {
        (void)b;
    }
    // Goes through the objects and not _packButtons, because a copy is recorded on creation while
    // its button joins the other list only after its icon has loaded.
    for (size_t i = 0; i < _packButtonObjects.size(); ++i) {
        if (engine::GameObject* go = _packButtonObjects[i].Get()) {
            if (auto* button = go->GetComponent<engine::Button>()) {
                button->onClick.RemoveAllListeners();
            }
            engine::Object::Destroy(go);
        }
    }
    _packButtonObjects.clear();
    // These are plain pointers to components of the objects just destroyed, so both lists must be
    // emptied together.
    _packButtons.clear();
}

// Dereferences the template without a check, so callers must make sure it is assigned, as
// BuildPackListAsync does. The copy is recorded at once so that ClearPackButtons can find it even
// if its setup stops halfway.
engine::GameObject* InteractionSelectPanelBase::InstantiatePackButton() {
    engine::GameObject* copy = engine::GameObject::Instantiate(*packButtonPrefab, packContainer.Get());
    copy->SetActive(true);
    _packButtonObjects.emplace_back(copy);
    return copy;
}

engine::Task<void> InteractionSelectPanelBase::BuildPackListAsync(std::vector<InventoryItemAPI> packs,
                                                                 std::map<std::string, int> amounts) {
    // Clearing comes before the checks, so a panel with a missing reference ends up empty and not
    // with old packs.
    ClearPackButtons();
    _packIds.clear();
    _packItems.clear();
    _packAmounts.clear();
    const std::string type = TypeName();
    if (!packContainer) {
        engine::Log::Warning("[" + type + "] packContainer is not assigned.");
        co_return;
    }
    if (!packButtonPrefab) {
        engine::Log::Warning("[" + type + "] packButtonPrefab is not assigned.");
        co_return;
    }
    engine::Ref<InteractionSelectPanelBase> self(this);
    for (const InventoryItemAPI& pack : packs) {
        // Creating a button waits for its icon, and the panel may be destroyed in that time, so
        // this is tested before members are used for the next pack.
        if (!self) {
            co_return;
        }
        _packIds.push_back(pack.key);
        _packItems[pack.key] = pack;
        auto it = amounts.find(pack.key);
        const int amount = it != amounts.end() ? it->second : 0;
        // Row and amount are stored before the button exists, so its first click already finds
        // them. A pack absent from the stored amounts gets 0 and leads to the buying offer.
        _packAmounts[pack.key] = amount;
        // Waiting for one button before starting the next keeps the tiles in the order of the
        // packs.
        co_await CreatePackButtonAsync(pack, amount);
    }
}

void InteractionSelectPanelBase::SetSendingUI(bool sending) {
    if (engine::GameObject* s = loadingSpinner.Get()) {
        s->SetActive(sending);
    }
    SetPreviewInteractable(!sending);
}

// Chooses between two dialogs by price and balance. With a price of 50, a balance of 49 gives the
// message about missing funds, and exactly 50 gives the offer to buy.
void InteractionSelectPanelBase::PromptBuyPack(const std::string& packId) {
    const InventoryItemAPI* row = PackRow(packId);
    if (row == nullptr) {
        engine::Log::Warning("[" + std::string(TypeName()) + "] Pack '" + packId + "' not found in catalog.");
        return;
    }
    const int price = row->price;
    // Stays 0 when the currency or its balance is unknown, so a pack with a price above 0 then
    // counts as unaffordable. The name likewise falls back to the raw currency key.
    std::int64_t balance = 0;
    std::string currencyName = row->currency;
    if (!row->currency.empty()) {
        if (auto def = Qarn::Economy::Configuration::Load().GetCurrency(row->currency)) {
            currencyName = def->Name;
            if (auto b = Qarn::Economy::Economy::GetCurrencyBalance(def->Id)) {
                balance = b->Balance;
            }
        }
    }
    if (balance < price) {
        Sorvel::UI::UIHelper::ShowOkDialog(kNotEnoughTitle, engine::Format(kNotEnoughMessage, price, currencyName),
                                           nullptr, Sorvel::UI::UIShowType::OVER_CURRENT);
        return;
    }
    engine::Ref<InteractionSelectPanelBase> self(this);
    Sorvel::UI::UIHelper::ShowYesNoDialog(
        kBuyTitle, engine::Format(kBuyMessage, price, currencyName), engine::Format(kBuyYes, price, currencyName),
        kBuyNo,
        [self, packId](Sorvel::UI::UIHelper::YesNoResult r) {
            // The dialog can stay open longer than the panel lives, so a Yes counts only while the
            // panel still exists.
            if (r == Sorvel::UI::UIHelper::YesNoResult::Yes && self) {
                self->BuyPackAsync(packId);
            }
        },
        Sorvel::UI::UIShowType::OVER_CURRENT);
}

void InteractionSelectPanelBase::BuyPackAsync(const std::string& packId) { RunBuyPack(packId).Forget(); }

// Requests the purchase, takes the new amounts from the reply and opens the bought pack's preview,
// so the player can send without another click on the tile.
engine::Task<void> InteractionSelectPanelBase::RunBuyPack(std::string packId) {
    const std::string type = TypeName();
    engine::Ref<InteractionSelectPanelBase> self(this);
    try {
        auto reply = co_await Tavrin::Network::Api::APIHandlerAsync::ButInventoryItemAsync(packId, purchase_.Token());
        if (!self) {
            co_return;
        }
        if (!Kavo::Core::ResponseExtensions::IsSuccess(&reply)) {
            engine::Log::Warning(engine::Format("[{0}] Buy pack '{1}' failed: {2}", type, packId, reply.code));
            // The player is told, with the way to the shop when the coins or cash fall short.
            Sorvel::UI::ApiErrorHandler::Handle(&reply, true);
            co_return;
        }
        if (reply.data && reply.data->consumables) {
            for (const auto& c : *reply.data->consumables) {
                if (c.key.empty()) {
                    continue;
                }
                // The map is updated even if the pack has no button, and before the preview opens,
                // because an item click checks this amount.
                _packAmounts[c.key] = c.amount.value_or(0);
                if (IInteractionPackButton* b = FindPackButton(c.key)) {
                    b->SetAmount(c.amount.value_or(0));
                }
            }
        }
        _activePackId = packId;
        co_await ShowPreviewAsync(packId);
    } catch (const std::exception& e) {
        // The preview is awaited inside the try as well, so its failures land here too. Once the
        // panel is gone, for example after OnDestroy cancelled the request, nothing is logged.
        if (self) {
            engine::Log::Error(engine::Format("[{0}] BuyPackAsync failed: {1}", type, e.what()));
        }
    }
}

} // namespace hud
