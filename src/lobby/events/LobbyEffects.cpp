/*
 * Both calls look up the effect manager afresh through one helper, which logs the event name and
 * effect id when there is none, so callers need no check of their own.
 */
#include "lobby/events/LobbyEffects.h"

#include "engine/core/Log.h"
#include "foundation/effects/EffectManager.h"

namespace Morvix::Events::MainMenu {

namespace {

// Null means the warning is already logged; the caller only has to skip its change.
RedesignScripts::EffectManager::EffectManager* Effects(const char* eventName, const std::string& id) {
    auto* effects = RedesignScripts::EffectManager::EffectManager::Instance();
    if (effects == nullptr) {
        engine::Log::Warning(std::string("[") + eventName + "] no effect manager: \"" + id + "\" not changed");
    }
    return effects;
}

} // namespace

void PlayLobbyEffect(const char* eventName, const std::string& id) {
    if (auto* effects = Effects(eventName, id)) {
        effects->PlayEffect(id).Forget();
    }
}

void StopLobbyEffect(const char* eventName, const std::string& id) {
    if (auto* effects = Effects(eventName, id)) {
        effects->StopEffect(id, 0.5f);
    }
}

} // namespace Morvix::Events::MainMenu
