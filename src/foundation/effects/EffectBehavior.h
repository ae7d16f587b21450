#pragma once

#include "engine/content/InstanceHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

#include <cstdint>
#include <memory>

namespace engine {
class ParticleSystem;
}

namespace RedesignScripts::EffectManager {

class EffectBehaviorPoolSO;
class EffectUIAnnouncer;

// The root of every effect visual: applies colour, scale and play settings, and releases itself after its
// particles' duration, back to the pool it came from, through the loader that instantiated it, or destroyed.
class EffectBehavior : public engine::Cloneable<EffectBehavior> {
public:
    EffectBehavior() = default;
    EffectBehavior(const EffectBehavior& other);

    bool IsLoop() const { return isLoop; }
    void SetIsLoop(bool loop) { isLoop = loop; }

    bool isLoop = false;
    engine::Ref<engine::ParticleSystem> particleSystem;
    engine::Ref<EffectUIAnnouncer> announcer;
    bool forceRelease = false;

    void SetPool(const std::shared_ptr<EffectBehaviorPoolSO>& pool);
    void SetCatalogueHandle(engine::InstanceHandlePtr handle);
    void BindAndPlay(bool playOnAwake, engine::Color startColor, float scale);
    // Schedules the release on unscaled time (see the rules in the .cpp); an earlier schedule is dropped.
    void SetFx(float lifetime);
    void Release();
    void ReturnToPool();

    // Counts the releases, so that a holder can tell whether the effect it spawned has been released since.
    uint64_t ReleaseCount() const { return releases_; }
    bool IsFromCatalogue() const { return _isFromCatalogue; }
    // A timed release is pending.
    bool HasScheduledRelease() const { return releaseTimer_ && releaseTimer_->IsActive(); }

    void RemapReferences(const engine::CloneMap& map) override;

protected:
    void OnDestroy() override;

private:
    std::weak_ptr<EffectBehaviorPoolSO> _pool;
    engine::InstanceHandlePtr _instanceHandle;
    bool _isFromCatalogue = false;
    uint64_t releases_ = 0;
    engine::TweenPtr releaseTimer_;
};

} // namespace RedesignScripts::EffectManager
