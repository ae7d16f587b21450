#include "match/view/ShotCalculator.h"

#include "engine/core/Random.h"
#include "match/view/GameplayModel.h"
#include "match/view/InputState.h"
#include "sim/game/PoolGameManager.h"
#include "sim/math/FloatToInt.h"
#include "sim/table/PoolConstants.h"

#include <algorithm>
#include <cmath>

namespace match {

std::int64_t ShotCalculator::Raw(float value) { return sim::FloatToInt<std::int64_t>(value * 4294967296.0f); }

ShotCalculator::CalculationResult ShotCalculator::CalculateShot(const InputState& input,
                                                                const sim::PoolGameManager& manager) const {
    using C = sim::PoolConstants;
    // Single precision throughout, as the stroke is measured; only the results become fixed point.
    // The power curve as the platform's float power: computed in double, rounded to float.
    float p = static_cast<float>(std::pow(static_cast<double>(input.Power), static_cast<double>(C::POWER_CURVE.Float())));
    p = std::clamp(p, 0.0f, 1.0f) * C::MAX_POWER.Float();
    if (manager.shotNumber == 0) {
        // Break jitter: drawn by the striking client only; it travels inside the shot.
        p += engine::Random::Range(0.04f, 0.12f);
    }
    const engine::Vector2 d = input.AimDirection.Normalized(); // a (near) zero aim stays zero
    const float s = p * _forceMultiplier;

    CalculationResult result;
    result.ForceVector = sim::F64Vec2(Raw(d.x * s), Raw(d.y * s));
    const engine::Vector2 multiplier = _gameplayModel.spinMultiplier;
    result.TopSpin = sim::F64(Raw(input.Spin.y * multiplier.y));
    result.SideSpin = sim::F64(Raw(input.Spin.x * multiplier.x));

    GameSockets::PoolShot& shot = result.NetworkShotData;
    shot.declaredPocket = manager.declaredPocket;
    shot.shotNumber = manager.shotNumber + 1;
    if (manager.cueBall != nullptr) {
        shot.cueBallX = manager.cueBall->Position.RawX;
        shot.cueBallY = manager.cueBall->Position.RawY;
    }
    shot.shotDirectionX = result.ForceVector.RawX;
    shot.shotDirectionY = result.ForceVector.RawY;
    shot.topSpin = result.TopSpin.Raw;
    shot.sideSpin = result.SideSpin.Raw;
    return result;
}

} // namespace match
