/*
 * Thin wrappers that fetch the EffectManager instance on each call and pass the request on with
 * Forget, so callers neither wait for an effect nor handle its result.
 */
#include "match/effects/BilliardsEffectPlay.h"

#include "foundation/effects/EffectManager.h"

#include "engine/core/Transform.h"

namespace Morvix::Events::Billiards::EffectPlay {

using RedesignScripts::EffectManager::EffectManager;

void Play(const std::string& id, std::optional<RedesignScripts::EffectManager::SfxParams> sfx) {
    if (EffectManager* m = EffectManager::Instance()) {
        m->PlayEffect(id, std::nullopt, nullptr, 0, sfx).Forget();
    }
}

void PlayAtAnchor(const std::string& id) {
    EffectManager* m = EffectManager::Instance();
    if (!m) {
        return;
    }
    engine::Transform* anchor = m->uiAnnouncerParent.Get();
    std::optional<engine::Vector3> at;
    // Without an anchor the effect still plays, with no position and a null parent, just as Play
    // requests it.
    if (anchor) {
        at = anchor->Position();
    }
    m->PlayEffect(id, at, anchor, 0).Forget();
}

void PlayUnder(const std::string& id, engine::Transform* parent) {
    if (EffectManager* m = EffectManager::Instance()) {
        m->PlayEffect(id, std::nullopt, parent, 0).Forget();
    }
}

void Stop(const std::string& id) {
    if (EffectManager* m = EffectManager::Instance()) {
        // Stopping goes by id, so it must be the same string the effect was played with.
        m->StopEffect(id, 0);
    }
}

bool SoundOn() { return EffectManager::SoundEnable(); }

} // namespace Morvix::Events::Billiards::EffectPlay
