/*
 * Plays one turn change effect by id alone, since the event carries no player.
 */
#include "match/effects/OnBilliardsTurnChange.h"

#include "match/effects/BilliardsEffectPlay.h"

namespace Morvix::Events::Billiards {

void OnBilliardsTurnChange::Execute() {
    EffectPlay::Play("Billiards_TurnChange");
}

void OnBilliardsTurnChange::Cleanup() {}

} // namespace Morvix::Events::Billiards
