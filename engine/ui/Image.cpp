/*
 * Draws sprites and textures as quads, or as cut-down geometry for a partly filled image.
 * Image::DrawUi settles the colour, then the corners, then the texture and its coordinates, and
 * last picks a shape: a plain quad, a smaller quad for straight fills or a fan for radial ones.
 * Positions and texture coordinates are cut at the same fractions, so a partial fill crops the
 * picture and does not squeeze it.
 */
#include "engine/ui/Image.h"

#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

gfx::Vec2 Lerp2(gfx::Vec2 a, gfx::Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

} // namespace

void Image::SetNativeSize() {
    RectTransform* rt = GetRectTransform();
    if (!sprite || !rt) {
        return;
    }
    const gfx::Vec2 s = sprite->PixelSize();
    // Brings the anchors together so that the size delta is the full size and no longer an
    // addition to the parent's span.
    rt->SetAnchorMax(rt->AnchorMin());
    rt->SetSizeDelta({s.x, s.y});
}

void Image::DrawUi(UiDrawContext& ctx) {
    const Color c = DrawColor(ctx);
    if (c.a <= 0 || (type == Type::Filled && fillAmount <= 0)) {
        return;
    }
    gfx::Vec2 q[4]; // top-left, top-right, bottom-right, bottom-left
    RendererCorners(ctx, q);
    if (preserveAspect && sprite && sprite->PixelSize().y > 0) {
        const float want = sprite->PixelSize().x / sprite->PixelSize().y;
        const float w = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y), h = std::hypot(q[3].x - q[0].x, q[3].y - q[0].y);
        if (w > 0 && h > 0) {
            // The two ratios are reciprocal, so at most one side shrinks. A 200 x 100 sprite in a
            // 100 x 100 rectangle has want = 2, giving sx = 1 and sy = 0.5: a 100 x 50 picture
            // about the same centre.
            const float sx = std::min(1.f, h * want / w), sy = std::min(1.f, w / want / h);
            const gfx::Vec2 mid = Lerp2(q[0], q[2], 0.5f);
            for (auto& p : q) {
                p = {mid.x + (p.x - mid.x) * sx, mid.y + (p.y - mid.y) * sy};
            }
        }
    }
    gfx::RectF uv = sprite ? sprite->UvRect() : gfx::RectF{0, 0, 1, 1};
    const Texture* tex = sprite ? sprite->GetTexture().get() : nullptr;
    // The material's texture replaces the sprite's, with its full extent shifted by the offset.
    // The aspect above still comes from the sprite.
    if (material && material->mainTexture) {
        tex = material->mainTexture.get();
        uv = {material->textureOffset.x, material->textureOffset.y, 1, 1};
    }
    // Comes after the replacement so that it greys whichever texture was chosen.
    if (tex && material && material->greyscale) {
        tex = tex->Greyscale().get();
    }
    gfx::Rgba rgba = ToRgba(c);
    if (material) {
        rgba = rgba * material->color;
    }
    Renderer& r = *ctx.renderer;
    const float f = std::clamp(fillAmount, 0.f, 1.f);
    // A full fill needs no cutting. The code below can rely on f lying strictly between 0 and 1,
    // as an empty fill has already returned.
    if (type == Type::Simple || f >= 1.f) {
        r.DrawQuad(tex, q, uv, rgba);
        return;
    }
    // Corners and texture coordinates at fractions (u across, v down) of the quad.
    auto at = [&](float u, float v) { return Lerp2(Lerp2(q[0], q[1], u), Lerp2(q[3], q[2], u), v); };
    auto uvAt = [&](float u, float v) { return gfx::Vec2{uv.x + uv.w * u, uv.y + uv.h * v}; };
    // At f = 0.25 a horizontal fill keeps u 0 to 0.25 from the left, or 0.75 to 1 from the right.
    // Since v runs down, a vertical fill from the bottom keeps v 0.75 to 1.
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        if (fillMethod == FillMethod::Horizontal) {
            (fillOrigin == 1 ? u0 : u1) = fillOrigin == 1 ? 1 - f : f;
        } else {
            (fillOrigin == 1 ? v1 : v0) = fillOrigin == 1 ? f : 1 - f;
        }
        const gfx::Vec2 c4[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
        const gfx::Vertex v[4] = {{c4[0], rgba, uvAt(u0, v0)}, {c4[1], rgba, uvAt(u1, v0)},
                                  {c4[2], rgba, uvAt(u1, v1)}, {c4[3], rgba, uvAt(u0, v1)}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        r.DrawGeometry(tex, v, 4, idx, 6);
        return;
    }
    // Radial: a fan from the centre, starting at the origin side, sweeping `f` of a turn.
    const float pi = std::numbers::pi_v<float>;
    const float startAngles[4] = {-pi / 2, 0, pi / 2, pi}; // bottom, right, top, left (y up)
    const float start = startAngles[std::clamp(fillOrigin, 0, 3)];
    // Angles grow anticlockwise with y up, so clockwise is negative. From the top at f = 0.25 the
    // sweep runs from pi/2 to 0 and covers the upper right quarter.
    const float sweep = 2 * pi * f * (fillClockwise ? -1.f : 1.f);
    // Detail follows the angle, with at least 4 steps: f = 0.25 gives 16.
    const int steps = std::max(4, static_cast<int>(64 * f));
    std::vector<gfx::Vertex> v;
    std::vector<int> idx;
    v.push_back({at(0.5f, 0.5f), rgba, uvAt(0.5f, 0.5f)});
    for (int i = 0; i <= steps; ++i) {
        const float a = start + sweep * i / steps;
        // Project the ray onto the square's edge so that the fill covers the corners.
        float dx = std::cos(a), dy = std::sin(a);
        // The larger of |cos| and |sin| is at least about 0.7, so the division is sound. At 45
        // degrees both become 1, which lands on the top right corner (u = 1, v = 0).
        const float m = std::max(std::fabs(dx), std::fabs(dy));
        dx /= m;
        dy /= m;
        const float u = 0.5f + dx * 0.5f, vv = 0.5f - dy * 0.5f;
        v.push_back({at(u, vv), rgba, uvAt(u, vv)});
        if (i > 0) {
            // Vertex 0 is the centre, so edge point i is vertex i + 1 and this triangle joins it
            // to the point before. The first point has none before it.
            idx.insert(idx.end(), {0, i, i + 1});
        }
    }
    r.DrawGeometry(tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

void RawImage::DrawUi(UiDrawContext& ctx) {
    const Color c = DrawColor(ctx);
    if (c.a <= 0) {
        return;
    }
    gfx::Vec2 q[4];
    RendererCorners(ctx, q);
    ctx.renderer->DrawQuad(texture.get(), q, {0, 0, 1, 1}, ToRgba(c));
}

} // namespace engine
