#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {
class Text;
}

namespace match {

// The match HUD's counter of the local player's cue effect: "charges/pack size", white while charges are left and
// grey when none are; hidden when the cue has no effect.
class CueShotEffectHudWidget final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> chargeText;

    void Refresh();
    // Refreshes unless the cue's charges are still the ones shown.
    void RefreshIfChanged();
    void Hide();

    const std::string& CurrentCueKey() const { return _currentCueKey; }
    int LastKnownCharges() const { return _lastKnownCharges; }

protected:
    void Start() override { Refresh(); }

private:
    std::string _currentCueKey;
    int _lastKnownCharges = -1;
};

} // namespace match
