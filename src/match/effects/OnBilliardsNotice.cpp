/*
 * Picks the solid or stripe toast from isSolid and plays it at the announcer anchor.
 */
#include "match/effects/OnBilliardsNotice.h"

#include "match/effects/BilliardsEffectPlay.h"

namespace Morvix::Events::Billiards {

void OnBilliardsNotice::Execute() {
    EffectPlay::PlayAtAnchor(isSolid ? "Billiards_Toast_Solid" : "Billiards_Toast_Stripe");
}

void OnBilliardsNotice::Cleanup() {}

} // namespace Morvix::Events::Billiards
