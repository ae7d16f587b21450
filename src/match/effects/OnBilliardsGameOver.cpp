/*
 * Plays the game over effect at the announcer anchor when isClient is set, otherwise nothing.
 */
#include "match/effects/OnBilliardsGameOver.h"

#include "match/effects/BilliardsEffectPlay.h"

namespace Morvix::Events::Billiards {

void OnBilliardsGameOver::Execute() {
    if (isClient) {
        EffectPlay::PlayAtAnchor("Billiards_Gameover");
    }
}

void OnBilliardsGameOver::Cleanup() {}

} // namespace Morvix::Events::Billiards
