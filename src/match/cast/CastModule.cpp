/*
 * Samples the local player's aim and the cue ball position on a fixed interval and hands full
 * batches to the view for sending. Tick drives it: frame time gathers in castTimer, the first
 * sample opens toSendCast along with the values that hold for the batch, and later samples go
 * through Append until the batch is full. The four sample lists grow together, so one index
 * describes the same moment in all of them.
 */
#include "match/cast/CastModule.h"

#include "match/view/IPoolGameView.h"
#include "match/view/InputState.h"
#include "sim/game/PoolGameManager.h"

namespace match {

namespace {

engine::Vector2 CueBallPosition(const sim::PoolGameManager& table) {
    if (table.cueBall == nullptr) {
        return {};
    }
    const sim::F64Vec3& p = table.cueBall->Position;
    return {p.X().Float(), p.Y().Float()};
}

// The four lists must already hold a vector, which Tick ensures by emplacing them when it opens a
// batch.
void Append(GameSockets::PoolCast& cast, engine::Vector2 aim, engine::Vector2 cueBall) {
    cast.aimDirectionsX->push_back(aim.x);
    cast.aimDirectionsY->push_back(aim.y);
    cast.cueBallPositionsX->push_back(cueBall.x);
    cast.cueBallPositionsY->push_back(cueBall.y);
}

} // namespace

CastModule::CastModule(IPoolGameView& view, sim::PoolGameManager& gameManager, InputState& inputState)
    : view(view), gameManager(gameManager), inputState(inputState) {}

void CastModule::Tick(float deltaTime) {
    if (view.CheckForInputLock()) {
        toSendCast.reset(); // the timer keeps its value
        return;
    }
    castTimer += deltaTime;
    if (castTimer <= SampleInterval) {
        return;
    }
    // The overshoot carries over: a timer at 0.06 keeps 0.01 towards the next sample. After a 0.2
    // s frame 0.15 is left, so the following frames take a sample each until the backlog is used
    // up.
    castTimer -= SampleInterval;
    const engine::Vector2 cueBall = CueBallPosition(gameManager);
    if (!toSendCast) {
        GameSockets::PoolCast cast;
        cast.castType = inputState.Mode == InputMode::PlacingCueBall ? "Move" : "Aim";
        cast.declaredPocket = gameManager.declaredPocket;
        cast.spinX = inputState.Spin.x;
        cast.spinY = inputState.Spin.y;
        cast.aimDirectionsX.emplace();
        cast.aimDirectionsY.emplace();
        cast.cueBallPositionsX.emplace();
        cast.cueBallPositionsY.emplace();
        Append(cast, inputState.AimDirection.Normalized(), cueBall);
        toSendCast = std::move(cast);
        return;
    }
    // Only the first sample of a batch is normalised.
    Append(*toSendCast, inputState.AimDirection, cueBall);
    if (static_cast<int>(toSendCast->aimDirectionsX->size()) >= BatchSize) {
        GameSockets::CastRoot root;
        root.matchId = view.MatchId();
        root.userId = view.UserId();
        root.data = std::move(*toSendCast);
        // A moved-from optional still counts as filled, so without this reset the next sample
        // would be appended instead of opening a new batch.
        toSendCast.reset();
        view.SendBroadcast(root);
    }
}

} // namespace match
