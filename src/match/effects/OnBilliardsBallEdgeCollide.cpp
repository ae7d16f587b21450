/*
 * Plays the cushion thump at speed to the tenth power, held between 0 and 0.35: speed 0.5 gives
 * about 0.001, 0.8 about 0.11, and from just above 0.9 the cap applies.
 */
#include "match/effects/OnBilliardsBallEdgeCollide.h"

#include "match/effects/BilliardsEffectPlay.h"

#include "engine/core/Random.h"
#include <algorithm>
#include <cmath>

namespace Morvix::Events::Billiards {

using RedesignScripts::EffectManager::SfxParams;

void OnBilliardsBallEdgeCollide::Execute() {
    const float volume = std::clamp(std::pow(speed, 10.0f), 0.0f, 0.35f);
    EffectPlay::Play("Billiards_BallEdgeCollide", SfxParams(volume, engine::Random::Range(0.75f, 1.0f)));
}

void OnBilliardsBallEdgeCollide::Cleanup() {}

} // namespace Morvix::Events::Billiards
