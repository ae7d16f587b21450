/*
 * Wraps the component pool's Request and Return so that an effect's particles are stopped both on
 * the way out and on the way back.
 */
#include "foundation/effects/EffectBehaviorPoolSO.h"

#include "engine/ui/ParticleSystem.h"

namespace RedesignScripts::EffectManager {

engine::Ref<EffectBehavior> EffectBehaviorPoolSO::Request() {
    engine::Ref<EffectBehavior> member = ComponentPoolSO<EffectBehavior>::Request();
    if (EffectBehavior* e = member.Get()) {
        if (engine::ParticleSystem* ps = e->particleSystem.Get()) {
            ps->Stop(true);
        }
    }
    return member;
}

void EffectBehaviorPoolSO::Return(engine::Ref<EffectBehavior> member) {
    EffectBehavior* e = member.Get();
    // A Ref that yields null is ignored and does not reach the base pool.
    if (!e) {
        return;
    }
    if (engine::ParticleSystem* ps = e->particleSystem.Get()) {
        ps->Stop(true);
    }
    ComponentPoolSO<EffectBehavior>::Return(std::move(member));
}

} // namespace RedesignScripts::EffectManager
