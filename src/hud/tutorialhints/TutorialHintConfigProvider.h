#pragma once

#include "engine/core/Component.h"
#include "hud/tutorialhints/TutorialTrajectoryHintController.h"

#include <vector>

namespace hud {

// Scene-set hint configurations that override the built-in ones, step by step.
class TutorialHintConfigProvider : public engine::Behaviour {
public:
    using HintConfigEntry = TutorialTrajectoryHintController::HintConfig;

    std::vector<HintConfigEntry> configs;

    // A later entry of one step replaces an earlier one.
    TutorialTrajectoryHintController::Configs ToControllerConfigs() const;
    void ResetToDefaults();
};

} // namespace hud
