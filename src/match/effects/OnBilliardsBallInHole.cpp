/*
 * Plays the pocket sound at a fixed volume of 0.25, whatever the ball's speed, so the event
 * carries no data.
 */
#include "match/effects/OnBilliardsBallInHole.h"

#include "match/effects/BilliardsEffectPlay.h"

namespace Morvix::Events::Billiards {

using RedesignScripts::EffectManager::SfxParams;

void OnBilliardsBallInHole::Execute() {
    EffectPlay::Play("Billiards_BallInHole", SfxParams(0.25f));
}

void OnBilliardsBallInHole::Cleanup() {}

} // namespace Morvix::Events::Billiards
