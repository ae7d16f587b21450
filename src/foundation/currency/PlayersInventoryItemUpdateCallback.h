#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/currency/Model.h"

// Forwards every added or removed inventory item to a bindable event while enabled.
class PlayersInventoryItemUpdateCallback : public engine::Cloneable<PlayersInventoryItemUpdateCallback> {
public:
    engine::EventList<const Qarn::Economy::PlayerInventoryItem&> onBalanceChanged;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::HandlerId subscription_ = 0;
};
