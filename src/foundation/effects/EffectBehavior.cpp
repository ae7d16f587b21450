#include "foundation/effects/EffectBehavior.h"

#include "foundation/effects/EffectBehaviorPoolSO.h"
#include "foundation/effects/EffectUIAnnouncer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/ParticleSystem.h"

namespace RedesignScripts::EffectManager {

EffectBehavior::EffectBehavior(const EffectBehavior& other)
    : engine::Cloneable<EffectBehavior>(other), isLoop(other.isLoop), particleSystem(other.particleSystem),
      announcer(other.announcer), forceRelease(other.forceRelease) {}

void EffectBehavior::RemapReferences(const engine::CloneMap& map) {
    map.Remap(particleSystem);
    map.Remap(announcer);
}

void EffectBehavior::SetPool(const std::shared_ptr<EffectBehaviorPoolSO>& pool) {
    _pool = pool;
    _isFromCatalogue = false;
}

void EffectBehavior::SetCatalogueHandle(engine::InstanceHandlePtr handle) {
    _instanceHandle = std::move(handle);
    _isFromCatalogue = true;
}

void EffectBehavior::BindAndPlay(bool playOnAwake, engine::Color startColor, float scale) {
    float lifetime = 0;
    if (engine::ParticleSystem* ps = particleSystem.Get()) {
        ps->playOnAwake = playOnAwake;
        ps->startColor = startColor;
        GetTransform()->SetLocalScale({scale, scale, scale});
        lifetime = ps->duration;
        // A pooled effect was stopped when it was handed out and does not wake again, so it plays here too.
        if (!playOnAwake || !ps->IsPlaying()) {
            ps->Play(true);
        }
    }
    SetFx(lifetime);
}

// With particles the effect goes after their duration (plus a second when forced); without, only a forced one
// goes, after a second; otherwise it stays until it is stopped.
void EffectBehavior::SetFx(float lifetime) {
    if (releaseTimer_) {
        releaseTimer_->Kill();
        releaseTimer_.reset();
    }
    float delay = -1;
    if (lifetime > 0) {
        delay = forceRelease ? lifetime + 1.0f : lifetime + 0.01f;
    } else if (forceRelease) {
        delay = lifetime + 1.0f;
    }
    if (delay < 0) {
        return;
    }
    engine::Ref<EffectBehavior> self(this);
    releaseTimer_ = engine::Tweens::DelayedCall(
        delay,
        [self] {
            if (EffectBehavior* e = self.Get()) {
                e->releaseTimer_.reset();
                e->Release();
            }
        },
        true);
    releaseTimer_->SetTarget(this);
}

void EffectBehavior::Release() {
    if (IsDestroyed() || !GetGameObject() || GetGameObject()->IsDestroyed()) {
        return;
    }
    ++releases_;
    if (releaseTimer_) {
        // Released early: a timer left running would release the effect's next use.
        releaseTimer_->Kill();
        releaseTimer_.reset();
    }
    if (engine::ParticleSystem* ps = particleSystem.Get()) {
        ps->Stop(true);
    }
    ReturnToPool();
}

void EffectBehavior::ReturnToPool() {
    if (IsDestroyed() || !GetGameObject() || GetGameObject()->IsDestroyed()) {
        return;
    }
    if (_isFromCatalogue) {
        engine::InstanceHandlePtr handle = std::move(_instanceHandle);
        _instanceHandle.reset();
        if (handle) {
            handle->Release();
        }
        return;
    }
    if (std::shared_ptr<EffectBehaviorPoolSO> pool = _pool.lock()) {
        pool->Return(engine::Ref<EffectBehavior>(this));
        return;
    }
    engine::Object::Destroy(GetGameObject());
}

void EffectBehavior::OnDestroy() {
    if (releaseTimer_) {
        releaseTimer_->Kill();
        releaseTimer_.reset();
    }
}

} // namespace RedesignScripts::EffectManager
