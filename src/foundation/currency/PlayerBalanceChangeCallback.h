#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "foundation/currency/Model.h"

// Forwards every balance change to a bindable event while enabled.
class PlayerBalanceChangeCallback : public engine::Cloneable<PlayerBalanceChangeCallback> {
public:
    engine::EventList<const Qarn::Economy::CurrencyBalance&> onBalanceChanged;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::HandlerId subscription_ = 0;
};
