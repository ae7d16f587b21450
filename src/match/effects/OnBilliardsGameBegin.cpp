/*
 * Plays the match opening effect by id alone, with no position, parent or sound parameters.
 */
#include "match/effects/OnBilliardsGameBegin.h"

#include "match/effects/BilliardsEffectPlay.h"

namespace Morvix::Events::Billiards {

void OnBilliardsGameBegin::Execute() {
    EffectPlay::Play("Billiards_GameBegin");
}

void OnBilliardsGameBegin::Cleanup() {}

} // namespace Morvix::Events::Billiards
