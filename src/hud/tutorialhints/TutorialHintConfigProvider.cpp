/*
 * Turns the scene's list of hint entries into a map keyed by step, and can refill that list from
 * the controller's built-in set.
 */
#include "hud/tutorialhints/TutorialHintConfigProvider.h"

namespace hud {

TutorialTrajectoryHintController::Configs TutorialHintConfigProvider::ToControllerConfigs() const {
    TutorialTrajectoryHintController::Configs out;
    for (const HintConfigEntry& entry : configs) {
        out[entry.Step] = entry;
    }
    return out;
}

void TutorialHintConfigProvider::ResetToDefaults() {
    configs.clear();
    // The key can be dropped because each config carries its own Step.
    for (const auto& [step, config] : TutorialTrajectoryHintController::BuiltInConfigs()) {
        configs.push_back(config);
    }
}

} // namespace hud
