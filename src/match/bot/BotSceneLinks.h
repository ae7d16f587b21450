#pragma once

#include <functional>

namespace engine {
class Behaviour;
}

namespace match {

// What the computer player reaches of the match scene beyond the view's interface. The scene fills it when it
// makes the bot; a part the scene does not have stays empty.
struct BotSceneLinks {
    // Runs the bot's routines; they stop when it is disabled or destroyed.
    engine::Behaviour* routineOwner = nullptr;
    // The socket event module's flags (online play only). Empty: there is no such module, so the bot is never
    // disconnected and the match end has not been called.
    std::function<bool()> socketDisconnected;
    std::function<bool()> endMatchCalled;
    // The touch input's cue-ball drag and commit, which the bot reuses like a finger.
    std::function<void(float x, float y, bool hasOffset)> updateCueBallPlacement;
    std::function<void()> placeCueBall;
};

} // namespace match
