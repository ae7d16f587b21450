#include "lobby/events/OnGamesRedTimer.h"

#include "engine/core/Log.h"

namespace Morvix::Events::MainMenu {

void OnGamesRedTimer::Execute() {
    // Plays (active) or stops with a 0.5 s fade the effect "Games_TimerTick" once the effect manager exists in
    // this build; until then the request is only logged.
    engine::Log::Info(std::string("[OnGamesRedTimer] no effect manager: \"Games_TimerTick\" not ") +
                      (active ? "played" : "stopped"));
}

} // namespace Morvix::Events::MainMenu
