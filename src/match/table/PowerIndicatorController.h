#pragma once

#include "engine/core/Math.h"

namespace match {

class GameplayModel;

// The power bar beside the table and the cue drawn back with the power.
class PowerIndicatorController {
public:
    explicit PowerIndicatorController(GameplayModel* gameplayModel);

    // Where the bar shows, and where it hides off the screen's left edge.
    engine::Vector3 inPos{-1.67f, 0.06f, 0.536213f};
    engine::Vector3 outPos{-3.39f, 0.06f, 0.536213f};
    static constexpr float Speed = 1.5f; // world units per second
    // How far the handle travels down the bar from no power to full power (world units).
    static constexpr float HandleTravel = 0.8f;

    // Slides the bar towards its shown or hidden place; once per frame.
    void UpdatePosition(bool shouldHide);
    void UpdatePower(float power);

private:
    GameplayModel* gameplayModel;
};

} // namespace match
