/*
 * Plays the cue strike with a volume of power squared, capped at 1, so power 0.5 gives 0.25.
 */
#include "match/effects/OnBilliardsBallWoodCollide.h"

#include "match/effects/BilliardsEffectPlay.h"

#include <algorithm>

namespace Morvix::Events::Billiards {

using RedesignScripts::EffectManager::SfxParams;

void OnBilliardsBallWoodCollide::Execute() {
    EffectPlay::Play("Billiards_BallStickCollide", SfxParams(std::min(power * power, 1.0f)));
}

void OnBilliardsBallWoodCollide::Cleanup() {}

} // namespace Morvix::Events::Billiards
