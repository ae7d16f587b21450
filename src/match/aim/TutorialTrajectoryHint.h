#pragma once

#include "engine/core/Math.h"
#include "match/tutorial/TutorialStep.h"

#include <functional>
#include <memory>

namespace engine {
class Transform;
}

namespace sim {
class PoolGameManager;
}

namespace match {

class GameplayModel;

// Where the aiming aid hands the tutorial's ideal-shot hint its work. The tutorial's drawing of it installs a
// maker; without one there is no hint to draw, and the calls below are not made.
class TutorialTrajectoryHint {
public:
    virtual ~TutorialTrajectoryHint() = default;
    // Takes the scene's hint configurations (the model's provider), on every aim refresh.
    virtual void RefreshConfigs(const GameplayModel& model) = 0;
    virtual void SetEnabled(hud::TutorialStep step, bool enabled) = 0;
    // Draws the step's hint for the aim direction; hidden when the step has no enabled configuration.
    virtual void Update(hud::TutorialStep step, const sim::PoolGameManager& manager, engine::Vector2 aimDirection) = 0;
    virtual void Hide() = 0;

    // Makes the hint under `parent` with the model's visual settings.
    using Maker = std::function<std::unique_ptr<TutorialTrajectoryHint>(engine::Transform* parent, GameplayModel& model)>;
    static Maker& Factory() {
        static Maker maker;
        return maker;
    }
};

} // namespace match
