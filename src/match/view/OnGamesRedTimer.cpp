/*
 * Turns the event's active flag into a start or a stop of one named effect; the manager is looked
 * up on each run, and without one the event logs a warning and changes nothing.
 */
#include "match/view/OnGamesRedTimer.h"

#include "engine/core/Log.h"
#include "foundation/effects/EffectManager.h"

namespace Morvix::Events::MainMenu {

void OnGamesRedTimer::Execute() {
    auto* effects = RedesignScripts::EffectManager::EffectManager::Instance();
    if (effects == nullptr) {
        engine::Log::Warning("[OnGamesRedTimer] no effect manager: \"Games_TimerTick\" not changed");
        return;
    }
    if (active) {
        effects->PlayEffect("Games_TimerTick").Forget();
    } else {
        effects->StopEffect("Games_TimerTick", 0.5f);
    }
}

} // namespace Morvix::Events::MainMenu
