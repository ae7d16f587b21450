#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/WorldRenderers.h"

#include <vector>

namespace engine {

struct UiDrawContext;
class Renderer;

// Simple particles: emitted at a rate and in bursts for a duration (looping or not), each living its lifetime,
// moving at its start speed in a random direction of the emission cone, its size and alpha going linearly from
// the start values to `sizeAtEnd` and `alphaAtEnd` times them. Sizes, speeds and gravity are in the object's own
// units (canvas units under a canvas, world units elsewhere, both times the object's scale).
//
// In `Local` space the particles ride with the object. In `World` space they stay where they were emitted (a
// trail behind a moving object): each keeps the object's scale of its emission, and the particles of one step are
// spread along the path the object moved in that step, so a fast object leaves no gaps.
//
// Under a canvas the canvas draws it; elsewhere it is drawn through the main camera by its sorting order.
class ParticleSystem : public Cloneable<ParticleSystem, WorldRenderer> {
public:
    enum class SimulationSpace { Local, World };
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
    float sizeAtEnd = 1;  // size at the end of a particle's life, times its start size
    float alphaAtEnd = 1; // alpha at the end of a particle's life, times the start colour's
    float rateOverTime = 10;
    std::vector<Burst> bursts;
    float gravity = 0;     // units per second squared, downwards
    float coneAngle = 360; // degrees around up
    int maxParticles = 1000;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    SpritePtr sprite; // none: round dots
    unsigned seed = 1;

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

    // What a particle looks like now: where it is in the world, its size in world units (canvas units under a
    // canvas) and its colour.
    struct View {
        Vector3 position;
        float size;
        Color color;
    };
    std::vector<View> Particles() const;

    void DrawUi(UiDrawContext& ctx);
    void DrawWorld(Renderer& r, const struct gfx::Affine& worldToRenderer) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Particle {
        Vector2 position, velocity; // in the object's space, or the world's
        float age, lifetime;
        float scale; // the object's scale when a world particle was emitted (1 in local space)
    };
    void Emit(int count, float dt);
    float Random01();
    void DrawParticles(Renderer& r, const std::vector<View>& views, const struct gfx::Affine& toRenderer,
                       float unitsToPixels) const;
    std::vector<Particle> particles_;
    bool playing_ = false, emitting_ = false;
    float time_ = 0, emitDebt_ = 0;
    size_t nextBurst_ = 0;
    unsigned state_ = 0;
    // World space: where the object was at the end of the last step, so the next step's particles fill the path.
    Vector3 lastPosition_{};
    bool hasLastPosition_ = false;
};

} // namespace engine
