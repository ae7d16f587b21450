#include "engine/ui/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::Awake() {
    state_ = seed ? seed : 1;
    if (playOnAwake) {
        Play(false);
    }
}

void ParticleSystem::Update() { Simulate(engine::Time::DeltaTime()); }

float ParticleSystem::Random01() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Play(bool withChildren) {
    if (!playing_) {
        playing_ = true;
        emitting_ = true;
        time_ = 0;
        emitDebt_ = 0;
        nextBurst_ = 0;
    }
    if (withChildren) {
        for (const auto& child : GetGameObject()->Children()) {
            for (ParticleSystem* p : child->GetComponentsInChildren<ParticleSystem>(true)) {
                p->Play(false);
            }
        }
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) {
        particles_.clear();
    }
    if (withChildren) {
        for (const auto& child : GetGameObject()->Children()) {
            for (ParticleSystem* p : child->GetComponentsInChildren<ParticleSystem>(true)) {
                p->Stop(false, clear);
            }
        }
    }
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    const float half = coneAngle * 0.5f * Mathf::Deg2Rad;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const float a = Mathf::PI * 0.5f + (Random01() * 2 - 1) * half;
        particles_.push_back({{0, 0}, {std::cos(a) * startSpeed, std::sin(a) * startSpeed}, 0, startLifetime});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) {
        return;
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (!playing_ || !emitting_) {
        return;
    }
    const float before = time_;
    time_ += dt;
    for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= std::min(time_, duration); ++nextBurst_) {
        if (bursts[nextBurst_].time >= before || before == 0) {
            Emit(bursts[nextBurst_].count);
        }
    }
    emitDebt_ += rateOverTime * (std::min(time_, duration) - std::min(before, duration));
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    Emit(n);
    if (time_ >= duration) {
        if (loop) {
            time_ = std::fmod(time_, duration > 0 ? duration : 1.f);
            nextBurst_ = 0;
            std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
        } else {
            emitting_ = false;
            playing_ = false;
        }
    }
}

void ParticleSystem::DrawUi(UiDrawContext& ctx) {
    const Transform* t = GetTransform();
    const float scale = t->LossyScale().x;
    gfx::Rgba c{startColor.r, startColor.g, startColor.b, startColor.a * ctx.alpha};
    for (const auto& p : particles_) {
        const gfx::Vec2 at = ctx.ToRenderer(t->TransformPoint({p.position.x, p.position.y, 0}));
        const float half = startSize * scale * 0.5f;
        if (sprite) {
            const gfx::Vec2 q[4] = {{at.x - half, at.y - half}, {at.x + half, at.y - half}, {at.x + half, at.y + half},
                                    {at.x - half, at.y + half}};
            ctx.renderer->DrawQuad(sprite->GetTexture().get(), q, sprite->UvRect(), c);
        } else {
            ctx.renderer->FillDisc(at, half, c);
        }
    }
}

void ParticleSystem::DrawWorld(Renderer& r, const gfx::Affine& m) {
    const Transform* t = GetTransform();
    const gfx::Rgba c{startColor.r, startColor.g, startColor.b, startColor.a};
    const float ppu = std::fabs(m.a);
    for (const auto& p : particles_) {
        const Vector3 w = t->TransformPoint({p.position.x, p.position.y, 0});
        r.FillDisc(m.Apply({w.x, w.y}), startSize * ppu * 0.5f, c);
    }
}

} // namespace engine
