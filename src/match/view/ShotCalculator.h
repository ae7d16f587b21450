#pragma once

#include "sim/math/F64.h"
#include "sim/math/F64Vec2.h"
#include "sim/state/InterfaceObjects.h"

namespace sim {
class PoolGameManager;
}

namespace match {

class GameplayModel;
class InputState;

// The player's stroke (aim, power, spin) as raw fixed-point shot values: what is struck locally and what is sent,
// bit for bit the same.
class ShotCalculator {
public:
    struct CalculationResult {
        GameSockets::PoolShot NetworkShotData;
        sim::F64Vec2 ForceVector; // the cue ball's start velocity, direction times speed
        sim::F64 TopSpin;
        sim::F64 SideSpin;
    };

    explicit ShotCalculator(const GameplayModel& gameplayModel) : _gameplayModel(gameplayModel) {}

    CalculationResult CalculateShot(const InputState& input, const sim::PoolGameManager& manager) const;

    // A float value of table units as its raw Q32.32 value, truncated toward zero (infinities and NaN give the
    // most negative value).
    static std::int64_t Raw(float value);

private:
    const GameplayModel& _gameplayModel;
    float _forceMultiplier = 4.0f;
};

} // namespace match
