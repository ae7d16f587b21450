/*
 * Plays the ball click with a volume of speed squared, capped at 1, and a random pitch from 0.85
 * to 1.15. Speed 0.5 gives volume 0.25.
 */
#include "match/effects/OnBilliardsBallCollide.h"

#include "match/effects/BilliardsEffectPlay.h"

#include "engine/core/Random.h"
#include <algorithm>

namespace Morvix::Events::Billiards {

using RedesignScripts::EffectManager::SfxParams;

void OnBilliardsBallCollide::Execute() {
    if (!EffectPlay::SoundOn()) {
        return;
    }
    EffectPlay::Play("Billiards_BallCollide", SfxParams(std::min(speed * speed, 1.0f), engine::Random::Range(0.85f, 1.15f)));
}

void OnBilliardsBallCollide::Cleanup() {}

} // namespace Morvix::Events::Billiards
