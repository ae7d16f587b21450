/*
 * Starts or stops the rolling sound depending on isRolling. Both branches must name the same
 * effect id, or the stop would not match the sound started.
 */
#include "match/effects/OnBilliardsBallRollinBasket.h"

#include "match/effects/BilliardsEffectPlay.h"

namespace Morvix::Events::Billiards {

using RedesignScripts::EffectManager::SfxParams;

void OnBilliardsBallRollinBasket::Execute() {
    if (isRolling) {
        EffectPlay::Play("Billiards_BallRollingBasket", SfxParams(0.25f));
    } else {
        EffectPlay::Stop("Billiards_BallRollingBasket");
    }
}

void OnBilliardsBallRollinBasket::Cleanup() {}

} // namespace Morvix::Events::Billiards
