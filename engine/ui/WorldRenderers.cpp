#include "engine/ui/WorldRenderers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

std::vector<WorldRenderer*>& Registry() {
    static std::vector<WorldRenderer*> r;
    return r;
}

gfx::Affine LocalToRenderer(const Transform* t, const gfx::Affine& w) {
    const Vector3 o = t->TransformPoint({0, 0, 0});
    const Vector3 x = t->TransformPoint({1, 0, 0}) - o;
    const Vector3 y = t->TransformPoint({0, 1, 0}) - o;
    const gfx::Affine local{x.x, y.x, o.x, x.y, y.y, o.y};
    return w * local;
}

gfx::Rgba Rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

} // namespace

void WorldRenderer::OnEnable() { Registry().push_back(this); }

void WorldRenderer::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void SpriteRenderer::DrawWorld(Renderer& r, const gfx::Affine& w) {
    if (!sprite) {
        return;
    }
    gfx::Affine m = LocalToRenderer(GetTransform(), w);
    if (flipX || flipY) {
        m = m * gfx::Affine::Scale(flipX ? -1.f : 1.f, flipY ? -1.f : 1.f);
    }
    gfx::Rgba c = Rgba(color);
    if (material) {
        c = c * material->color;
    }
    if (material && material->mainTexture) {
        Sprite s(material->mainTexture, sprite->Region(), sprite->Pivot(), sprite->PixelsPerUnit());
        r.DrawSprite(s, m, c, material->greyscale);
        return;
    }
    r.DrawSprite(*sprite, m, c, material && material->greyscale);
}

void LineShape::DrawWorld(Renderer& r, const gfx::Affine& w) {
    const Transform* t = GetTransform();
    const Vector3 a = t->TransformPoint(start), b = t->TransformPoint(end);
    LineStyle s;
    s.width = thickness * std::fabs(w.a);
    s.startColor = Rgba(color);
    s.endColor = gradient ? Rgba(endColor) : Rgba(color);
    s.dashed = dashed;
    s.dashCount = dashCount;
    s.dashOffset = dashOffset;
    s.roundCaps = roundCaps;
    r.DrawLine(w.Apply({a.x, a.y}), w.Apply({b.x, b.y}), s);
}

void DiscShape::DrawWorld(Renderer& r, const gfx::Affine& w) {
    const Transform* t = GetTransform();
    const Vector3 c = t->TransformPoint({0, 0, 0});
    const float scale = t->LossyScale().x * std::fabs(w.a);
    if (thickness > 0) {
        r.DrawRing(w.Apply({c.x, c.y}), radius * scale, thickness * scale, Rgba(color));
    } else {
        r.FillDisc(w.Apply({c.x, c.y}), radius * scale, Rgba(color));
    }
}

void ParticleRenderer::DrawWorld(Renderer& r, const gfx::Affine& w) {
    if (ParticleSystem* ps = GetComponent<ParticleSystem>()) {
        ps->DrawWorld(r, w);
    }
}

void WorldRenderers::Submit(RenderQueue& queue, Renderer& renderer) {
    Camera* cam = Camera::Main();
    if (!cam) {
        return;
    }
    cam->SetViewport(renderer.Width(), renderer.Height());
    const gfx::Affine w = cam->WorldToRenderer();
    for (WorldRenderer* wr : Registry()) {
        if (!wr->IsActiveAndEnabled()) {
            continue;
        }
        Ref<WorldRenderer> ref(wr);
        queue.Submit(wr->sortingLayerID, wr->sortingOrder, [ref, w](Renderer& r) {
            if (WorldRenderer* x = ref.Get()) {
                x->DrawWorld(r, w);
            }
        });
    }
}

} // namespace engine
