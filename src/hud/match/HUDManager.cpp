#include "hud/match/HUDManager.h"

#include "engine/core/Log.h"

#include <string>

namespace hud {

void HUDManager::Initialize() {
    ++initialized_;
    engine::Log::Info("[HUDManager] no match HUD panels in this build: nothing to bind");
}

void HUDManager::UpdateBallInUI(int ballId) {
    engine::Log::Info("[HUDManager] no ball rack in this build: ball " + std::to_string(ballId) + " not marked");
}

} // namespace hud
