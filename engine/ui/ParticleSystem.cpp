#include "engine/ui/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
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

void ParticleSystem::OnEnable() {
    WorldRenderer::OnEnable();
    // Shown again somewhere else: no trail from where it was hidden.
    hasLastPosition_ = false;
}

void ParticleSystem::Update() {
    Simulate(engine::Time::DeltaTime());
}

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
        hasLastPosition_ = false;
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

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Emit(int count, float dt) {
    const float half = coneAngle * 0.5f * Mathf::Deg2Rad;
    const Transform* t = GetTransform();
    const bool world = simulationSpace == SimulationSpace::World;
    const Vector3 now = world ? t->TransformPoint({0, 0, 0}) : Vector3{};
    const Vector3 from = world && hasLastPosition_ ? lastPosition_ : now;
    const float scale = world ? t->LossyScale().x : 1.0f;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const float a = Mathf::PI * 0.5f + (Random01() * 2 - 1) * half;
        Vector2 velocity{std::cos(a) * startSpeed, std::sin(a) * startSpeed};
        Vector2 position{0, 0};
        float age = 0;
        if (world) {
            // The object's rotation and scale turn the local velocity into the world's.
            const Vector3 v = t->TransformPoint({velocity.x, velocity.y, 0}) - now;
            velocity = {v.x, v.y};
            // Spread over the step's path: the first of the step was emitted near its start and has aged since.
            const float f = static_cast<float>(i + 1) / static_cast<float>(count);
            const Vector3 at = from + (now - from) * f;
            age = (1.0f - f) * dt;
            position = Vector2{at.x, at.y} + velocity * age;
        }
        particles_.push_back({position, velocity, age, startLifetime, scale});
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) {
        return;
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * p.scale * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(
        std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        particles_.end());
    if (playing_ && emitting_) {
        const float before = time_;
        time_ += dt;
        for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= std::min(time_, duration); ++nextBurst_) {
            if (bursts[nextBurst_].time >= before || before == 0) {
                Emit(bursts[nextBurst_].count, dt);
            }
        }
        emitDebt_ += rateOverTime * (std::min(time_, duration) - std::min(before, duration));
        const int n = static_cast<int>(emitDebt_);
        emitDebt_ -= n;
        Emit(n, dt);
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
    if (simulationSpace == SimulationSpace::World) {
        lastPosition_ = GetTransform()->TransformPoint({0, 0, 0});
        hasLastPosition_ = true;
    }
}

std::vector<ParticleSystem::View> ParticleSystem::Particles() const {
    std::vector<View> out;
    out.reserve(particles_.size());
    const Transform* t = GetTransform();
    const bool world = simulationSpace == SimulationSpace::World;
    const float objectScale = world ? 1.0f : t->LossyScale().x;
    for (const auto& p : particles_) {
        const float life = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        const float size = startSize * p.scale * objectScale * (1.0f + (sizeAtEnd - 1.0f) * life);
        Color c = startColor;
        c.a *= 1.0f + (alphaAtEnd - 1.0f) * life;
        const Vector3 at =
            world ? Vector3{p.position.x, p.position.y, 0} : t->TransformPoint({p.position.x, p.position.y, 0});
        out.push_back({at, size, c});
    }
    return out;
}

void ParticleSystem::DrawParticles(Renderer& r, const std::vector<View>& views, const gfx::Affine& m,
                                   float unitsToPixels) const {
    for (const View& v : views) {
        const gfx::Rgba c{v.color.r, v.color.g, v.color.b, v.color.a};
        if (c.a <= 0) {
            continue;
        }
        const gfx::Vec2 at = m.Apply({v.position.x, v.position.y});
        const float half = v.size * unitsToPixels * 0.5f;
        if (sprite) {
            const gfx::Vec2 q[4] = {{at.x - half, at.y - half},
                                    {at.x + half, at.y - half},
                                    {at.x + half, at.y + half},
                                    {at.x - half, at.y + half}};
            r.DrawQuad(sprite->GetTexture().get(), q, sprite->UvRect(), c);
        } else {
            r.FillDisc(at, half, c);
        }
    }
}

void ParticleSystem::DrawUi(UiDrawContext& ctx) {
    std::vector<View> views = Particles();
    for (View& v : views) {
        v.color.a *= ctx.alpha;
    }
    // Canvas space is screen pixels with y up.
    DrawParticles(*ctx.renderer, views, gfx::Affine{1, 0, 0, 0, -1, ctx.screenHeight}, 1.0f);
}

void ParticleSystem::DrawWorld(Renderer& r, const gfx::Affine& m) {
    DrawParticles(r, Particles(), m, std::fabs(m.a));
}

} // namespace engine
