/*
 * Checks that the event has both an effect id and a living parent, logging a warning and playing
 * nothing otherwise, then plays the trail under that parent.
 */
#include "match/effects/OnCueShotEffect.h"

#include "match/effects/BilliardsEffectPlay.h"

#include "engine/core/Log.h"

namespace Morvix::Events::Billiards {

void OnCueShotEffect::Execute() {
    if (effectId.empty()) {
        engine::Log::Warning("[CueShotEffect] OnCueShotEffect executed with no effectId.");
        return;
    }
    if (!trailParent) {
        engine::Log::Warning("[CueShotEffect] OnCueShotEffect executed with no trailParent.");
        return;
    }
    EffectPlay::PlayUnder(effectId + "_Trail", trailParent.Get());
}

// Resets both fields so that neither the id nor the parent reference outlives this use of the
// event.
void OnCueShotEffect::Cleanup() {
    effectId.clear();
    trailParent = nullptr;
}

} // namespace Morvix::Events::Billiards
