#pragma once

#include "foundation/events/GameInitializeFailedEvent.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <string>

namespace Kavo::EventManager {

// Passes the reason of every executed GameInitializeFailedEvent to its bindable event while it is enabled.
class GameInitializeFailedAction : public engine::Cloneable<GameInitializeFailedAction> {
public:
    engine::EventList<const std::string&> OnGameInitializeFailed;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::HandlerId subscription = 0;
};

} // namespace Kavo::EventManager
