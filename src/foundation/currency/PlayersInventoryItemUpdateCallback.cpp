/*
 * Passes each item raised by the facade's inventory event on to onBalanceChanged, from OnEnable
 * until OnDisable.
 */
#include "foundation/currency/PlayersInventoryItemUpdateCallback.h"

#include "foundation/currency/Economy.h"

using Qarn::Economy::Economy;

void PlayersInventoryItemUpdateCallback::OnEnable() {
    subscription_ = Economy::onPlayersInventoryItemUpdated.Subscribe(
        [this](const Qarn::Economy::PlayerInventoryItem& item) { onBalanceChanged.Invoke(item); });
}

void PlayersInventoryItemUpdateCallback::OnDisable() {
    // Uses the id kept by OnEnable; the handler captures this and must not outlive the component.
    Economy::onPlayersInventoryItemUpdated.Unsubscribe(subscription_);
}
