#include "hud/match/TutorialHUDManager.h"

#include "engine/core/Log.h"

namespace hud {

void TutorialHUDManager::Initialize(ITutorialService& service) {
    service_ = &service;
    engine::Log::Info("[TutorialHUDManager] no tutorial panels in this build: bound to the tutorial service only");
}

} // namespace hud
