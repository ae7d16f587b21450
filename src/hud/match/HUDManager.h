#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <vector>

namespace hud {

// The match HUD as far as the match scene needs it so far: it is initialised by every set-up and told which
// balls went down, in order. The HUD's own views (ball racks, stake, leave button) arrive with the HUD's work;
// they listen to OnBallInUI.
class HUDManager final : public engine::Cloneable<HUDManager> {
public:
    // Binds the HUD to the running match; a new set-up starts with an empty rack.
    void Initialize();
    // Marks a pocketed ball in the HUD's ball rack (once per ball).
    void UpdateBallInUI(int ballId);

    const std::vector<int>& BallsInUI() const { return ballsInUI_; }
    int Initializations() const { return initializations_; }
    engine::Event<int> OnBallInUI;

private:
    std::vector<int> ballsInUI_;
    int initializations_ = 0;
};

} // namespace hud
