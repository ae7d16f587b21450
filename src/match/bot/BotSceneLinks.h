#pragma once

#include "engine/task/Routine.h"

#include <functional>

namespace match {

// What the computer player reaches of the match scene beyond the view's interface. The scene fills it when it
// makes the bot; a part the scene does not have stays empty.
struct BotSceneLinks {
    // Starts a routine on the scene's frame loop, owned by the view (it stops with the view or its set-up).
    std::function<engine::RoutineHandle(engine::Routine)> startRoutine;
    // The socket event module's flags (online play only). Empty: there is no such module, so the bot is never
    // disconnected and the match end has not been called.
    std::function<bool()> socketDisconnected;
    std::function<bool()> endMatchCalled;
    // The touch input's cue-ball drag and commit, which the bot reuses like a finger.
    std::function<void(float x, float y, bool hasOffset)> updateCueBallPlacement;
    std::function<void()> placeCueBall;
};

} // namespace match
