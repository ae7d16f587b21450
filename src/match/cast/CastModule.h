#pragma once

#include "sim/state/InterfaceObjects.h"

#include <optional>

namespace sim {
class PoolGameManager;
}

namespace match {

class IPoolGameView;
class InputState;

// The online aim stream of the local player on turn: one sample of the aim and the cue ball every 0.05 s of
// unlocked input, sent to the opponent in batches of 11 (about 0.55 s of aiming) through the view's broadcast.
// A batch's type ("Aim", or "Move" while the cue ball in hand is dragged), called pocket and spin are those of its
// first sample. An input lock (a shot running, the opponent's turn, game over, no connection) drops the batch
// being filled, so a stroke never sends the samples that led up to it.
class CastModule {
public:
    static constexpr float SampleInterval = 0.05f;
    static constexpr int BatchSize = 11;

    CastModule(IPoolGameView& view, sim::PoolGameManager& gameManager, InputState& inputState);

    // Once per frame on the local player's turn: at most one sample per call.
    void Tick(float deltaTime);

    float CastTimer() const { return castTimer; }
    // The batch being filled, if any.
    const GameSockets::PoolCast* Filling() const { return toSendCast ? &*toSendCast : nullptr; }

private:
    IPoolGameView& view;
    sim::PoolGameManager& gameManager;
    InputState& inputState;
    float castTimer = 0;
    std::optional<GameSockets::PoolCast> toSendCast;
};

} // namespace match
