/*
 * Keeps one currency's number on a text label in step with the library's balance. Enabling
 * subscribes to balance changes and profile arrivals and then reads the balance once, so the label
 * needs no event to be right. A profile leads to an immediate redraw through ReadBalance, while a
 * changed balance of the label's own currency starts a count with a punch of the text. Both stop a
 * running count before they set a new number, so two counts never write to the label together.
 * currentAmount holds the newest balance, shown_ the number a count has reached.
 */
#include "economy/currency/ui/CurrencyDisplayUI.h"

#include "base/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"

namespace Qarn::Economy::UI {

using Tavrin::Network::Api::APIListener;
using Tavrin::Network::Auth::Authenticator;

namespace {
// Lets the log lines be built before the null checks: a label without a currency gives an empty
// id.
std::string OwnId(const std::shared_ptr<CurrencyDefinition>& def) { return def ? def->Id : std::string(); }
} // namespace

void CurrencyDisplayUI::OnEnable() {
    // Both handlers capture this, so their ids are kept for OnDisable to take them off again.
    balanceSubscription_ =
        Economy::onBalanceUpdated.Subscribe([this](const CurrencyBalance& b) { OnBalanceUpdated(b); });
    profileSubscription_ = APIListener::OnUserProfileRecived.Subscribe(
        [this](const Tavrin::Network::Api::UserDataModel* model) { UpdateUserCurrencies(model); });
    LogDiagnostics("OnEnable (initial read)");
    // Catches up with changes that came while the label was disabled and had no handlers.
    ReadBalance();
    LogDiagnostics("OnEnable (after initial read)");
}

void CurrencyDisplayUI::OnDisable() {
    Economy::onBalanceUpdated.Unsubscribe(balanceSubscription_);
    APIListener::OnUserProfileRecived.Unsubscribe(profileSubscription_);
}

// The count's functions capture this, so a running one has to be killed before the label goes.
void CurrencyDisplayUI::OnDestroy() { StopCount(); }

void CurrencyDisplayUI::ReadBalance() {
    if (!currencyDefinition) {
        return;
    }
    // Without a balance the label keeps its old text, and a running count goes on.
    auto balance = Economy::GetCurrencyBalance(currencyDefinition->Id);
    if (!balance) {
        return;
    }
    // Must come before the new number is drawn; the next step of a live count would overwrite it.
    StopCount();
    currentAmount = balance->Balance;
    UpdateUI(currentAmount);
}

// Can be called with nothing running: empty pointers are passed over, and punched_ guards the
// scale.
void CurrencyDisplayUI::StopCount() {
    for (auto* tween : {&count_, &punch_}) {
        if (*tween && (*tween)->IsActive()) {
            (*tween)->Kill();
        }
        tween->reset();
    }
    // A punch killed halfway leaves the text at the scale it had reached. Without this step the
    // next punch would take that scale as its rest, and the text would drift in size.
    if (amountText && punched_) {
        amountText->GetTransform()->SetLocalScale(restScale_);
    }
    punched_ = false;
}

// Only draws; currentAmount is left alone, so a count can pass its intermediate numbers through
// here.
void CurrencyDisplayUI::UpdateUI(std::int64_t balance) {
    if (!amountText) {
        engine::Log::Warning(base::Format("{0} UpdateUI — amountText is NULL! Cannot display balance {1}.", TAG,
                                          balance));
        return;
    }
    std::string text = base::ToText(balance, "N0");
    amountText->SetText(text);
    engine::Log::Info("[CURDBG] UpdateUI — set text='" + text + "' for currencyId='" + OwnId(currencyDefinition) +
                      "'");
}

// The model serves the log only. The number shown comes from the library, so a null model still
// leads to a fresh read.
void CurrencyDisplayUI::UpdateUserCurrencies(const Tavrin::Network::Api::UserDataModel* model) {
    LogDiagnostics(base::Format("UpdateUserCurrencies — model null? {0}", model == nullptr));
    if (model && model->stats) {
        engine::Log::Info(base::Format("{0} model.stats — coin={1}, cash={2}", TAG, model->stats->coin,
                                       model->stats->cash));
    }
    ReadBalance();
    LogDiagnostics("UpdateUserCurrencies (after read)");
}

void CurrencyDisplayUI::OnBalanceUpdated(const CurrencyBalance& updatedBalance) {
    // Taken ahead of the null check so that an event without a currency is logged too.
    const std::string eventId = updatedBalance.CurrencyDefinition ? updatedBalance.CurrencyDefinition->Id : "";
    engine::Log::Info(base::Format("{0} OnBalanceUpdated — event fired for currencyId='{1}', balance={2}. ", TAG,
                                   eventId, updatedBalance.Balance) +
                      "This display is for currencyId='" + OwnId(currencyDefinition) + "'.");
    if (!updatedBalance.CurrencyDefinition) {
        engine::Log::Warning("[CURDBG] OnBalanceUpdated — updatedBalance.CurrencyDefinition is NULL!");
        return;
    }
    if (!currencyDefinition) {
        engine::Log::Warning("[CURDBG] OnBalanceUpdated — my currencyDefinition is NULL! Cannot match.");
        return;
    }
    const bool match = eventId == currencyDefinition->Id;
    engine::Log::Info(base::Format("{0} OnBalanceUpdated — idMatch={1} (event='{2}' vs mine='{3}')", TAG, match,
                                   eventId, currencyDefinition->Id));
    // The event carries the currency that changed, so a label of another currency drops it here.
    if (!match) {
        return;
    }
    const std::int64_t target = updatedBalance.Balance;
    // currentAmount is already the target of a running count. During a count from 100 to 500, a
    // second event with 500 ends here and the count goes on undisturbed.
    if (currentAmount == target) {
        engine::Log::Info(base::Format("{0} OnBalanceUpdated — no change (currentAmount={1} == balance={2}), "
                                       "skipping.",
                                       TAG, currentAmount, target));
        return;
    }
    engine::Log::Info(base::Format("{0} OnBalanceUpdated — animating currentAmount:{1} → new balance:{2}", TAG,
                                   currentAmount, target));
    // The shown number starts from where a running count had got to, so two quick changes never fight.
    std::int64_t from = currentAmount;
    // Has to be asked before StopCount empties count_. Example: a count from 100 to 500 stands at
    // 300 when 800 arrives; the new one runs from 300 to 800 and not from 500.
    if (count_ && count_->IsActive() && amountText) {
        from = shown_;
    }
    StopCount();
    // Set before the tween is made, because the tween reads its start through shown_.
    shown_ = from;
    count_ = engine::Tweens::To([this] { return shown_; },
                                [this](const std::int64_t& v) {
                                    shown_ = v;
                                    UpdateUI(v);
                                },
                                target, 2.0f);
    count_->SetEase(engine::Ease::OutCubic)->SetTarget(this);
    if (amountText) {
        // Read after StopCount has put the scale back; earlier, it could be the scale of a
        // half-done punch.
        restScale_ = amountText->GetTransform()->LocalScale();
        punched_ = true;
        punch_ = engine::Tweens::PunchScale(amountText->GetTransform(), {0.2f, 0.2f, 0.2f}, 2.0f, 10, 1.0f);
        punch_->SetTarget(this);
    }
    // Takes the new balance at once, not when the count ends, so the next event is compared with
    // the real target.
    currentAmount = target;
}

// Gathers all lines into one block and logs it with a single call, which keeps them together.
void CurrencyDisplayUI::LogDiagnostics(const std::string& context) {
    std::string block = "[CURDBG] === " + context + " ===";
    auto line = [&block](const std::string& text) { block += "\n" + text; };
    line(base::Format("{0} GameObject='{1}', instanceID={2}", TAG, GetGameObject() ? GetGameObject()->Name() : "",
                      GetInstanceID()));
    if (currencyDefinition) {
        line(base::Format("{0} currencyDefinition: Id='{1}', Name='{2}', instanceID={3}", TAG, currencyDefinition->Id,
                          currencyDefinition->Name, currencyDefinition->GetInstanceID()));
    } else {
        line(std::string(TAG) + " currencyDefinition is NULL: the editor field was not set.");
    }
    if (auto user = Authenticator::User()) {
        line(base::Format("{0} Authenticator.User: Coin={1}, Cash={2}, UserId='{3}'", TAG, user->Coin, user->Cash,
                          user->UserId.value_or("")));
    } else {
        line("[CURDBG] Authenticator.User: NULL");
    }
    // A std::exception from the lookup becomes a line of the block, so a failed dump does not stop
    // the caller, such as OnEnable.
    try {
        const auto& balances = Economy::CurrencyBalances();
        line(base::Format("{0} Economy.CurrencyBalances count={1}:", TAG, balances.size()));
        for (std::size_t i = 0; i < balances.size(); ++i) {
            const auto& b = balances[i];
            // Null entries and entries without a currency are still listed, with "<null>" and -1
            // in place of their values.
            const auto& def = b ? b->CurrencyDefinition : nullptr;
            line(base::Format("{0}   [{1}] Id='{2}', Name='{3}', Balance={4}, defInstanceID={5}", TAG, i,
                              def ? def->Id : "<null>", def ? def->Name : "<null>", b ? b->Balance : -1,
                              def ? def->GetInstanceID() : -1));
        }
    } catch (const std::exception& e) {
        line(base::Format("{0} Economy.CurrencyBalances threw: {1}", TAG, e.what()));
    }
    if (currencyDefinition) {
        try {
            // Tells a lookup that found nothing from one that threw; each gets its own line.
            if (auto b = Economy::GetCurrencyBalance(currencyDefinition->Id)) {
                line(base::Format("{0} GetCurrencyBalance('{1}'): Balance={2}, defInstanceID={3}", TAG,
                                  currencyDefinition->Id, b->Balance,
                                  b->CurrencyDefinition ? b->CurrencyDefinition->GetInstanceID() : -1));
            } else {
                line("[CURDBG] GetCurrencyBalance('" + currencyDefinition->Id +
                     "'): NULL (no matching cached balance!)");
            }
        } catch (const std::exception& e) {
            line(base::Format("{0} GetCurrencyBalance threw: {1}", TAG, e.what()));
        }
    }
    line(base::Format("{0} currentAmount (displayed): {1}", TAG, currentAmount));
    line(base::Format("{0} amountText null? {1}, current text='{2}'", TAG, !amountText,
                      amountText ? amountText->GetText() : ""));
    engine::Log::Info(block);
}

} // namespace Qarn::Economy::UI
