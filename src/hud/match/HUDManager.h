#pragma once

#include "engine/core/Component.h"

namespace hud {

// The match HUD of the match scene. This build has no HUD panels yet (ball racks, stake, leave button, avatars):
// binding and ball marks are logged, nothing is drawn.
class HUDManager final : public engine::Behaviour {
public:
    // Binds the HUD to the running match; called once by every set-up before the view starts the game.
    void Initialize();
    // Marks a pocketed ball in the HUD's ball rack.
    void UpdateBallInUI(int ballId);

    int InitializeCount() const { return initialized_; }

private:
    int initialized_ = 0;
};

} // namespace hud
