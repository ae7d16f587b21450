#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

#include <vector>

namespace engine {

struct UiDrawContext;
class Renderer;

// Simple particles: emitted at a rate and in bursts for a duration (looping or not), each living its lifetime,
// moving at its start speed in a random direction of the emission cone, in one colour and size. Positions are in
// the object's local space (canvas units under a canvas, world units elsewhere).
class ParticleSystem : public Cloneable<ParticleSystem, Behaviour> {
public:
    struct Burst {
        float time = 0;
        int count = 10;
    };
    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 1;
    float startSpeed = 100;
    float startSize = 10;
    Color startColor = Color::White();
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    float gravity = 0;          // units per second squared, downwards
    float coneAngle = 360;      // degrees around up
    int maxParticles = 1000;
    SpritePtr sprite;           // none: round dots
    unsigned seed = 1;
    // World: particles stay where they were emitted as the emitter moves on (a trail); Local: they move with it.
    // The world particles of one step are spread along the path the emitter moved in it, so that a fast emitter
    // leaves no gaps.
    enum class SimulationSpace { Local, World };
    SimulationSpace simulationSpace = SimulationSpace::Local;
    // At the end of its life a particle is this many times its start size and alpha (linear in between).
    float endSizeFactor = 1;
    float endAlphaFactor = 1;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Clear();
    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    float Time() const { return time_; }
    // Advances by `dt` seconds (the frame loop calls it with the frame's delta).
    void Simulate(float dt);

    void DrawUi(UiDrawContext& ctx);
    void DrawWorld(Renderer& r, const struct gfx::Affine& worldToRenderer);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        Vector2 position, velocity;
        float age, lifetime;
    };
    // `dt`: the step the particles are emitted in (world particles fill the emitter's path through it).
    void Emit(int count, float dt);
    // The bursts and the rate's particles of a step of `dt` while emitting.
    void EmitFor(float dt);
    // A particle's size and colour at its age.
    float SizeOf(const Particle& p) const;
    float AlphaOf(const Particle& p) const;
    float Random01();
    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false;
    float time_ = 0, emitDebt_ = 0;
    size_t nextBurst_ = 0;
    unsigned state_ = 0;
    // World space: where the emitter was at the end of the last step.
    Vector3 lastPosition_{};
    bool hasLastPosition_ = false;
};

} // namespace engine
