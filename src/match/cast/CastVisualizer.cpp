/*
 * Turns batches received from the opponent into a smooth movement of the local aim and cue ball.
 * OnServerCast applies spin and pocket and stores the batch; Update then works on the front sample
 * of its four lists, moving towards it as tt grows from 0 to 1 and removing it once reached. Both
 * write to the shared input state and pool manager, and OnCastUpdate tells the listener after the
 * values have changed.
 */
#include "match/cast/CastVisualizer.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "match/view/InputState.h"
#include "sim/game/PoolGameManager.h"
#include "sim/math/FloatToInt.h"

#include <algorithm>
#include <cstdint>

namespace match {

namespace {

// Scales by 2^32 to the raw integer that the ball position is built from: 0.5 becomes 2147483648.
std::int64_t Raw(float meters) {
    return sim::FloatToInt<std::int64_t>(meters * 4294967296.0f);
}

size_t SizeOf(const std::optional<std::vector<float>>& list) {
    return list ? list->size() : 0;
}

void PopFront(std::optional<std::vector<float>>& list) {
    if (list && !list->empty()) {
        list->erase(list->begin());
    }
}

} // namespace

CastVisualizer::CastVisualizer(GameplayModel* gameplayModel, sim::PoolGameManager& gameManager, InputState& inputState)
    : gameplayModel(gameplayModel), gameManager(gameManager), inputState(inputState) {}

void CastVisualizer::OnServerCast(const GameSockets::CastRoot& obj) {
    if (!obj.data) {
        return; // a cast without a batch has nothing to show
    }
    inputState.Spin = {obj.data->spinX, obj.data->spinY};
    gameManager.declaredPocket = obj.data->declaredPocket;
    lastOpponentCast = obj; // tt runs on: the new batch is approached from wherever the replay stands
}

void CastVisualizer::Update() {
    if (!lastOpponentCast || !lastOpponentCast->data || SizeOf(lastOpponentCast->data->aimDirectionsX) == 0) {
        return;
    }
    if (gameManager.onShot) {
        lastOpponentCast.reset();
        return;
    }
    GameSockets::PoolCast& cast = *lastOpponentCast->data;
    if (SizeOf(cast.aimDirectionsY) == 0 || SizeOf(cast.cueBallPositionsX) == 0 ||
        SizeOf(cast.cueBallPositionsY) == 0) {
        // The four lists are parallel; a batch whose lists run out unevenly cannot be replayed.
        engine::Log::Warning("[CastVisualizer] aim stream batch with uneven sample lists dropped");
        lastOpponentCast.reset();
        return;
    }
    castTimer = 0;
    const engine::Vector2 d{cast.aimDirectionsX->front(), cast.aimDirectionsY->front()};
    const engine::Vector2 c{cast.cueBallPositionsX->front(), cast.cueBallPositionsY->front()};
    // k is a share of the gap still left, not of the original one, because every step starts from
    // the current value. Going from 0 to 10, a step with 0.5 gives 5 and a following one with 0.75
    // gives 8.75; a step with 1 closes the gap.
    const float k = std::clamp(tt, 0.0f, 1.0f);
    inputState.AimDirection = inputState.AimDirection + (d - inputState.AimDirection) * k;
    castMoving = cast.castType == "Move";
    if (sim::PoolBall* cue = gameManager.cueBall) {
        const float x = cue->Position.X().Float();
        const float y = cue->Position.Y().Float();
        cue->Position = sim::F64Vec3(Raw(x + (c.x - x) * k), Raw(y + (c.y - y) * k), std::int64_t{0});
    }
    if (OnCastUpdate) {
        OnCastUpdate();
    }
    // A sample is removed only after a step with k at 1 has shown it. All four lists must lose
    // their front together to stay parallel, and tt then restarts for the next sample. Once the
    // lists are empty, the first check in Update ends the replay.
    if (tt >= 1.0f) {
        PopFront(cast.aimDirectionsX);
        PopFront(cast.aimDirectionsY);
        PopFront(cast.cueBallPositionsX);
        PopFront(cast.cueBallPositionsY);
        tt = 0;
    }
    tt += SamplesPerSecond * engine::Time::DeltaTime();
}

} // namespace match
