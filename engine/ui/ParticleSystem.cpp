/*
 * Emits, moves, ages and draws particles. Update passes the frame's delta to Simulate, which
 * advances the living particles, drops the expired ones and then lets EmitFor turn elapsed time
 * into Emit calls. Play and Stop only switch emission, so particles already out live on unless
 * cleared. The simulation space decides what a stored position means, and emission, gravity and
 * both draw methods must agree on it: local positions go through the transform when drawn, world
 * positions are used as they are.
 */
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
    // The generator's shifts and xors can't leave zero, so a zero seed becomes 1. Equal seeds give
    // equal sequences.
    state_ = seed ? seed : 1;
    if (playOnAwake) {
        Play(false);
    }
}

void ParticleSystem::OnEnable() {
    // Shown again, maybe somewhere else: no trail from where it was hidden.
    hasLastPosition_ = false;
}

void ParticleSystem::Update() { Simulate(engine::Time::DeltaTime()); }

float ParticleSystem::Random01() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The low 24 bits over 2^24 give 0 up to but not including 1, and a float holds each such
    // value exactly.
    return (state_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleSystem::Play(bool withChildren) {
    // A system already playing keeps its clock and burst position; the children are still visited.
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
                // The search already covers the levels below, so passing false avoids starting the
                // same systems again.
                p->Play(false);
            }
        }
    }
}

// Without clear, living particles keep moving in Simulate until their lifetime ends, and IsAlive
// stays true until then.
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

void ParticleSystem::Emit(int count, float dt) {
    const float half = coneAngle * 0.5f * Mathf::Deg2Rad;
    const bool world = simulationSpace == SimulationSpace::World;
    const Vector3 now = world ? GetTransform()->TransformPoint({0, 0, 0}) : Vector3{};
    const Vector3 from = world && hasLastPosition_ ? lastPosition_ : now;
    // At maxParticles the rest of the request is dropped, not held over.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Centred on straight up: a cone of 60 gives angles from 60 to 120 degrees, and 360 gives
        // the full circle.
        const float a = Mathf::PI * 0.5f + (Random01() * 2 - 1) * half;
        Vector2 at{0, 0};
        float speed = startSpeed;
        float age = 0;
        if (world) {
            // Speeds are in the emitter's units, like sizes: its world scale turns them into world units.
            speed *= std::fabs(GetTransform()->LossyScale().x);
            // The k-th of the step's particles left the path k/count of the way along, and has aged since.
            const float f = static_cast<float>(i + 1) / static_cast<float>(count);
            const Vector3 w = from + (now - from) * f;
            at = {w.x, w.y};
            // With a count of 4, f is 0.25, 0.5, 0.75 and 1, so the first has aged three quarters
            // of the step and the last starts at the emitter with age 0.
            age = (1.0f - f) * dt;
        }
        const Vector2 velocity{std::cos(a) * speed, std::sin(a) * speed};
        particles_.push_back({at + velocity * age, velocity, age, startLifetime});
    }
}

void ParticleSystem::Simulate(float dt) {
    // A paused frame changes nothing, and the last position stays for the next real step.
    if (dt <= 0) {
        return;
    }
    const float g = gravity * (simulationSpace == SimulationSpace::World ? std::fabs(GetTransform()->LossyScale().x) : 1.f);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity.y -= g * dt;
        p.position += p.velocity * dt;
    }
    // Runs before emission, so expired particles free their places under maxParticles. New
    // particles come after the move above and so aren't advanced twice.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                     particles_.end());
    if (playing_ && emitting_) {
        EmitFor(dt);
    }
    if (simulationSpace == SimulationSpace::World) {
        // Set after emission, because Emit still needs the previous position as the start of the
        // path.
        lastPosition_ = GetTransform()->TransformPoint({0, 0, 0});
        hasLastPosition_ = true;
    }
}

void ParticleSystem::EmitFor(float dt) {
    const float before = time_;
    time_ += dt;
    for (; nextBurst_ < bursts.size() && bursts[nextBurst_].time <= std::min(time_, duration); ++nextBurst_) {
        if (bursts[nextBurst_].time >= before || before == 0) {
            Emit(bursts[nextBurst_].count, dt);
        }
    }
    // Fractions carry over between steps: rate 10 at 0.016 s adds 0.16, so the seventh step
    // reaches 1.12, emits one and keeps 0.12. Time past the duration adds nothing.
    emitDebt_ += rateOverTime * (std::min(time_, duration) - std::min(before, duration));
    const int n = static_cast<int>(emitDebt_);
    emitDebt_ -= n;
    Emit(n, dt);
    if (time_ >= duration) {
        if (loop) {
            // fmod by zero gives NaN, so a zero duration wraps at 1 instead.
            time_ = std::fmod(time_, duration > 0 ? duration : 1.f);
            nextBurst_ = 0;
            std::sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
        } else {
            emitting_ = false;
            // IsPlaying turns false here although particles may remain; IsAlive covers those.
            playing_ = false;
        }
    }
}

// A start size of 10 with an end factor of 0.5 gives 7.5 at half the lifetime.
float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 0.f;
    return startSize * (1 + (endSizeFactor - 1) * t);
}

float ParticleSystem::AlphaOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 0.f;
    return startColor.a * (1 + (endAlphaFactor - 1) * t);
}

void ParticleSystem::DrawUi(UiDrawContext& ctx) {
    const Transform* t = GetTransform();
    const float scale = t->LossyScale().x;
    const bool world = simulationSpace == SimulationSpace::World;
    for (const auto& p : particles_) {
        const gfx::Rgba c{startColor.r, startColor.g, startColor.b, AlphaOf(p) * ctx.alpha};
        // A local position uses the transform of this moment, which is why those particles follow
        // the emitter.
        const Vector3 w = world ? Vector3{p.position.x, p.position.y, 0} : t->TransformPoint({p.position.x, p.position.y, 0});
        const gfx::Vec2 at = ctx.ToRenderer(w);
        const float half = SizeOf(p) * scale * 0.5f;
        if (sprite) {
            // The corners are offset along the renderer's axes, so a turned emitter doesn't turn
            // its sprites.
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
    const bool world = simulationSpace == SimulationSpace::World;
    // Sizes are in the emitter's units: its world scale turns them into world units.
    const float scale = std::fabs(t->LossyScale().x) * std::fabs(m.a);
    for (const auto& p : particles_) {
        const Vector3 w = world ? Vector3{p.position.x, p.position.y, 0} : t->TransformPoint({p.position.x, p.position.y, 0});
        const gfx::Vec2 at = m.Apply({w.x, w.y});
        const float half = SizeOf(p) * scale * 0.5f;
        const gfx::Rgba c{startColor.r, startColor.g, startColor.b, AlphaOf(p)};
        if (sprite) {
            const gfx::Vec2 q[4] = {{at.x - half, at.y - half}, {at.x + half, at.y - half}, {at.x + half, at.y + half},
                                    {at.x - half, at.y + half}};
            r.DrawQuad(sprite->GetTexture().get(), q, sprite->UvRect(), c);
        } else {
            r.FillDisc(at, half, c);
        }
    }
}

} // namespace engine
