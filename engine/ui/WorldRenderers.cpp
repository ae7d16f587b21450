/*
 * Draws sprites, lines, discs and particles placed in the world, through the render queue. Enabled
 * renderers sit in one shared list, which a submit pass walks for one camera, filtering by active
 * state and culling mask. What passes is queued under its sorting layer and order as a callback
 * that calls DrawWorld later. The camera's transform is fixed at submit time, while positions,
 * colours and materials are read when the callback runs.
 */
#include "engine/ui/WorldRenderers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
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

// Raw pointers, not owned: OnEnable adds and OnDisable must remove, or the submit loop would touch
// a dead renderer.
std::vector<WorldRenderer*>& Registry() {
    static std::vector<WorldRenderer*> r;
    return r;
}

// Probes the origin and the two unit axes and drops z; the axis vectors become the matrix columns.
// An unrotated object at (3, 2) with scale 2 gives {2, 0, 3, 0, 2, 2}. The local matrix applies
// first, then w.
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

namespace {

// Floor rather than truncation, so negative offsets wrap upwards: -0.25 gives 0.75.
float Fraction(float v) { return v - std::floor(v); }

// The sprite with its picture scrolled by `offset` (fractions of the sprite, wrapping round): drawn as up to four
// pieces, each a plain part of the region.
void DrawScrolled(Renderer& r, const Sprite& sprite, const gfx::Affine& m, gfx::Rgba tint, gfx::Vec2 offset,
                  bool greyscale) {
    const Texture* tex = sprite.GetTexture().get();
    if (greyscale && tex) {
        tex = tex->Greyscale().get();
    }
    const gfx::Vec2 size = sprite.WorldSize();
    const float left = -sprite.Pivot().x * size.x, bottom = -sprite.Pivot().y * size.y;
    const gfx::RectF uv = sprite.UvRect();
    // Where the picture's seam falls, as a fraction of the sprite from its left and from its top. As with a
    // material's offset elsewhere, the picture is sampled further along: its content moves left for +x and down
    // for +y.
    const float sx = Fraction(offset.x), sy = Fraction(-offset.y);
    // With offset.x = 0.25 the pieces are 0 to 0.75, showing the picture from 0.25 to 1, and 0.75
    // to 1, showing it from 0 to 0.25. With no offset the second piece is empty and skipped below.
    const float xs[2][2] = {{0, 1 - sx}, {1 - sx, 1}}; // pieces across: [from, to) of the quad
    const float ys[2][2] = {{0, 1 - sy}, {1 - sy, 1}}; // pieces down from the top
    for (const auto& px : xs) {
        for (const auto& py : ys) {
            if (px[1] - px[0] <= 0 || py[1] - py[0] <= 0) {
                continue;
            }
            // The picture fraction this piece shows starts where the seam puts it.
            const float u0 = Fraction(px[0] + sx), v0 = Fraction(py[0] + sy);
            // Each piece stays inside the sprite's own region, so the picture wraps there and not
            // across the whole texture.
            const gfx::RectF part{uv.x + u0 * uv.w, uv.y + v0 * uv.h, (px[1] - px[0]) * uv.w, (py[1] - py[0]) * uv.h};
            const float x0 = left + px[0] * size.x, x1 = left + px[1] * size.x;
            // Pieces count down from the top but local y goes up, hence 1 - py; y0 is the upper
            // edge.
            const float y0 = bottom + (1 - py[0]) * size.y, y1 = bottom + (1 - py[1]) * size.y;
            const gfx::Vec2 c[4] = {m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x1, y1}), m.Apply({x0, y1})};
            r.DrawQuad(tex, c, part, tint);
        }
    }
}

} // namespace

void SpriteRenderer::DrawWorld(Renderer& r, const gfx::Affine& w) {
    if (!sprite) {
        return;
    }
    gfx::Affine m = LocalToRenderer(GetTransform(), w);
    if (flipX || flipY) {
        // Multiplied on the right, so the mirroring happens in local space, about the object's
        // origin, before its rotation and position.
        m = m * gfx::Affine::Scale(flipX ? -1.f : 1.f, flipY ? -1.f : 1.f);
    }
    gfx::Rgba c = Rgba(color);
    if (material) {
        c = c * material->color;
    }
    const bool grey = material && material->greyscale;
    // Whole offsets such as 2 show the same picture as none, so they take the single-quad path.
    const bool scrolled = material && (Fraction(material->textureOffset.x) != 0 || Fraction(material->textureOffset.y) != 0);
    if (material && material->mainTexture) {
        // The material's texture replaces the sprite's but keeps its region, pivot and scale, so
        // its picture must lie in the same place.
        Sprite s(material->mainTexture, sprite->Region(), sprite->Pivot(), sprite->PixelsPerUnit());
        if (scrolled) {
            DrawScrolled(r, s, m, c, material->textureOffset, grey);
        } else {
            r.DrawSprite(s, m, c, grey);
        }
        return;
    }
    if (scrolled) {
        DrawScrolled(r, *sprite, m, c, material->textureOffset, grey);
        return;
    }
    r.DrawSprite(*sprite, m, c, grey);
}

void LineShape::DrawWorld(Renderer& r, const gfx::Affine& w) {
    const Transform* t = GetTransform();
    const Vector3 a = t->TransformPoint(start), b = t->TransformPoint(end);
    LineStyle s;
    // Scaling the object moves the end points but does not thicken the line; only w scales the
    // width.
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
    // Only the x scale counts, so an unevenly scaled object still draws a round disc. Radius 0.5
    // at scale 2 with w.a = 100 gives 100.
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
    if (Camera* cam = Camera::Main()) {
        Submit(queue, renderer, *cam);
    }
}

void WorldRenderers::Submit(RenderQueue& queue, Renderer& renderer, Camera& cam) {
    cam.SetViewport(renderer.Width(), renderer.Height());
    const gfx::Affine w = cam.WorldToRenderer();
    for (WorldRenderer* wr : Registry()) {
        if (!wr->IsActiveAndEnabled() || !LayerMask::Contains(cam.cullingMask, wr->GetGameObject()->Layer())) {
            continue;
        }
        Ref<WorldRenderer> ref(wr);
        // Both captures are copies because the callback outlives this loop. The weak handle skips
        // a renderer destroyed before the queue runs.
        queue.Submit(wr->sortingLayerID, wr->sortingOrder, [ref, w](Renderer& r) {
            if (WorldRenderer* x = ref.Get()) {
                x->DrawWorld(r, w);
            }
        });
    }
}

} // namespace engine
