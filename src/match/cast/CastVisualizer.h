#pragma once

#include "sim/state/InterfaceObjects.h"

#include <functional>
#include <optional>

namespace sim {
class PoolGameManager;
}

namespace match {

class GameplayModel;
class InputState;

// Replays the opponent's aim stream on the local table: each batch's spin and called pocket at once, then its
// samples one after another at 20 a second, easing the aim (and, during a ball-in-hand drag, the cue ball of the
// local simulation) towards each. A new batch replaces the one being replayed; a shot drops it.
class CastVisualizer {
public:
    static constexpr float SamplesPerSecond = 20.0f;

    CastVisualizer(GameplayModel* gameplayModel, sim::PoolGameManager& gameManager, InputState& inputState);

    // A batch of the other player (the socket events pass only those, during the other player's turn).
    void OnServerCast(const GameSockets::CastRoot& obj);
    // Once per frame on the opponent's turn.
    void Update();
    bool IsMoving() const { return castMoving; }
    const GameSockets::CastRoot* LastOpponentCast() const { return lastOpponentCast ? &*lastOpponentCast : nullptr; }
    // Drops the batch being replayed.
    void Stop() { lastOpponentCast.reset(); }
    void SetLastOpponent(std::optional<GameSockets::CastRoot> cast) { lastOpponentCast = std::move(cast); }
    float Progress() const { return tt; }

    // After every replay step (the root view refreshes the aim, the ball-in-hand cursor and the spin).
    std::function<void()> OnCastUpdate;

private:
    GameplayModel* gameplayModel;
    sim::PoolGameManager& gameManager;
    InputState& inputState;
    std::optional<GameSockets::CastRoot> lastOpponentCast;
    float tt = 0;
    float castTimer = 0;
    bool castMoving = false;
};

} // namespace match
