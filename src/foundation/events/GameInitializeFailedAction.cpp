/*
 * Relays a static event to the component's own listeners; the handler captures this, so OnDisable
 * must remove it before the component goes away.
 */
#include "foundation/events/GameInitializeFailedAction.h"

namespace Kavo::EventManager {

void GameInitializeFailedAction::OnEnable() {
    subscription = GameInitializeFailedEvent::OnExecute.Subscribe(
        [this](GameInitializeFailedEvent& ev) { OnGameInitializeFailed.Invoke(ev.failureReseon); });
}

void GameInitializeFailedAction::OnDisable() {
    GameInitializeFailedEvent::OnExecute.Unsubscribe(subscription);
    subscription = 0;
}

} // namespace Kavo::EventManager
