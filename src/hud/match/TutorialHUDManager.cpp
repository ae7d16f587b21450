#include "hud/match/TutorialHUDManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace hud {

void TutorialHUDManager::Initialize(ITutorialService& service) {
    service_ = &service;
    engine::Log::Info("[TutorialHUDManager] no tutorial panels in this build: bound to the tutorial service only");
}

void TutorialHUDManager::HideUI() {
    if (engine::GameObject* go = GetGameObject()) {
        go->SetActive(false);
    }
}

} // namespace hud
