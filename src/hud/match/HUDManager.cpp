#include "hud/match/HUDManager.h"

#include <algorithm>

namespace hud {

void HUDManager::Initialize() {
    ++initializations_;
    ballsInUI_.clear();
}

void HUDManager::UpdateBallInUI(int ballId) {
    if (std::find(ballsInUI_.begin(), ballsInUI_.end(), ballId) != ballsInUI_.end()) {
        return;
    }
    ballsInUI_.push_back(ballId);
    OnBallInUI.Raise(ballId);
}

} // namespace hud
