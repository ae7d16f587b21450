#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

class Camera;
class RenderQueue;

// Something drawn in the world through the main camera, ordered by sorting layer and order.
class WorldRenderer : public Behaviour {
public:
    int sortingLayerID = 0;
    int sortingOrder = 0;
    virtual void DrawWorld(Renderer& r, const gfx::Affine& worldToRenderer) = 0;

protected:
    WorldRenderer() = default;
    WorldRenderer(const WorldRenderer&) = default;
    void OnEnable() override;
    void OnDisable() override;
};

// Draws the particle system of its object in the world (particles outside any canvas).
class ParticleRenderer : public Cloneable<ParticleRenderer, WorldRenderer> {
public:
    void DrawWorld(Renderer& r, const gfx::Affine& worldToRenderer) override;
};

class SpriteRenderer : public Cloneable<SpriteRenderer, WorldRenderer> {
public:
    SpritePtr sprite;
    Color color = Color::White();
    std::shared_ptr<Material> material;
    bool flipX = false, flipY = false;
    void DrawWorld(Renderer& r, const gfx::Affine& worldToRenderer) override;
};

// A line between two local points: width in world units, two-colour gradient, dashes, round caps.
class LineShape : public Cloneable<LineShape, WorldRenderer> {
public:
    Vector3 start{}, end{1, 0, 0};
    float thickness = 0.02f;
    Color color = Color::White();
    Color endColor = Color::White();
    bool gradient = false;
    bool dashed = false;
    int dashCount = 8;
    float dashOffset = 0;
    bool roundCaps = false;
    void DrawWorld(Renderer& r, const gfx::Affine& worldToRenderer) override;
};

// A filled disc, or a ring when `thickness` is above zero.
class DiscShape : public Cloneable<DiscShape, WorldRenderer> {
public:
    float radius = 0.5f;
    float thickness = 0;
    Color color = Color::White();
    void DrawWorld(Renderer& r, const gfx::Affine& worldToRenderer) override;
};

namespace WorldRenderers {
// Queues the enabled world renderers and world particle systems, through Camera::Main() (nothing without one).
void Submit(RenderQueue& queue, Renderer& renderer);
// The same through `camera`: only objects on a layer of its culling mask (a render texture's own frame).
void Submit(RenderQueue& queue, Renderer& renderer, Camera& camera);
} // namespace WorldRenderers

} // namespace engine
