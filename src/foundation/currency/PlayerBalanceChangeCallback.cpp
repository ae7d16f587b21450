/*
 * Passes each balance raised by the facade's event on to onBalanceChanged, from OnEnable until
 * OnDisable.
 */
#include "foundation/currency/PlayerBalanceChangeCallback.h"

#include "foundation/currency/Economy.h"

using Qarn::Economy::Economy;

void PlayerBalanceChangeCallback::OnEnable() {
    // The handler captures this, so the subscription must end before the component does.
    subscription_ = Economy::onBalanceUpdated.Subscribe(
        [this](const Qarn::Economy::CurrencyBalance& balance) { onBalanceChanged.Invoke(balance); });
}

void PlayerBalanceChangeCallback::OnDisable() { Economy::onBalanceUpdated.Unsubscribe(subscription_); }
