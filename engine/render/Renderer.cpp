/*
 * Builds rectangles, sprites, lines, discs and rings out of triangles for the backend's
 * DrawGeometry. Rectangles and sprites pass through the virtual DrawQuad first, so a backend can
 * draw them another way. Discs, round caps and rings are assembled in two shared scratch arrays
 * that the next such shape overwrites, so a backend must be done with the arrays when DrawGeometry
 * returns. SavePng and CopyTo go the other way and read the frame back through ReadPixels.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Segments of a full circle, growing with the radius so that edges stay smooth: radius 16 gives 12
// + 12 = 24, and from radius 112 on it stays at 96.
int SegmentsFor(float radius) { return std::clamp(static_cast<int>(radius * 0.75f) + 12, 12, 96); }

} // namespace

bool Renderer::SavePng(const std::string& path) {
    std::vector<uint32_t> pixels;
    if (!ReadPixels(pixels)) {
        return false;
    }
    // The surface borrows the pixel memory instead of copying it, so `pixels` has to outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), Width(), Height(), 32, Width() * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return false;
    }
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool Renderer::CopyTo(Texture& target) {
    std::vector<uint32_t> pixels;
    if (!ReadPixels(pixels) || Width() <= 0 || Height() <= 0) {
        return false;
    }
    std::vector<uint32_t> scaled(static_cast<size_t>(target.Width()) * target.Height());
    for (int y = 0; y < target.Height(); ++y) {
        // Takes the nearest source pixel at the centre of each target pixel: from 4 rows to 2,
        // rows 0 and 1 read source rows 1 and 3. The min keeps float rounding from stepping past
        // the last row.
        const int sy = std::min(Height() - 1, static_cast<int>((y + 0.5f) * Height() / target.Height()));
        for (int x = 0; x < target.Width(); ++x) {
            const int sx = std::min(Width() - 1, static_cast<int>((x + 0.5f) * Width() / target.Width()));
            scaled[static_cast<size_t>(y) * target.Width() + x] = pixels[static_cast<size_t>(sy) * Width() + sx];
        }
    }
    target.SetPixels(scaled.data());
    return true;
}

void Renderer::FillRect(const gfx::RectF& r, gfx::Rgba color) {
    const gfx::Vec2 c[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    DrawQuad(nullptr, c, {0, 0, 1, 1}, color);
}

void Renderer::DrawQuad(const Texture* texture, const gfx::Vec2 corners[4], const gfx::RectF& uv, gfx::Rgba color) {
    const gfx::Vertex v[4] = {{corners[0], color, {uv.x, uv.y}},
                              {corners[1], color, {uv.x + uv.w, uv.y}},
                              {corners[2], color, {uv.x + uv.w, uv.y + uv.h}},
                              {corners[3], color, {uv.x, uv.y + uv.h}}};
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(texture, v, 4, idx, 6);
}

void Renderer::DrawSprite(const Sprite& sprite, const gfx::Affine& m, gfx::Rgba tint, bool greyscale) {
    const gfx::Vec2 size = sprite.WorldSize();
    // Places the pivot at the local origin: a 2 x 1 sprite with pivot (0.5, 0.5) spans -1 to 1 and
    // -0.5 to 0.5. Local y points up, so the upper corners, which DrawQuad wants first, are those
    // at bottom + size.y.
    const float left = -sprite.Pivot().x * size.x, bottom = -sprite.Pivot().y * size.y;
    const gfx::Vec2 c[4] = {m.Apply({left, bottom + size.y}), m.Apply({left + size.x, bottom + size.y}),
                            m.Apply({left + size.x, bottom}), m.Apply({left, bottom})};
    const Texture* tex = sprite.GetTexture().get();
    if (greyscale && tex) {
        // The grey copy is owned by the texture's own cache, so the raw pointer outlives this
        // draw.
        tex = tex->Greyscale().get();
    }
    DrawQuad(tex, c, sprite.UvRect(), tint);
}

void Renderer::LineSegment(gfx::Vec2 a, gfx::Vec2 b, float width, gfx::Rgba ca, gfx::Rgba cb) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A segment without length has no direction, and the normal below would divide by zero.
    if (len <= 1e-6f) {
        return;
    }
    // The normal scaled to half the width, so the quad reaches equally far to both sides of the
    // line.
    const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
    const gfx::Vertex v[4] = {{{a.x + nx, a.y + ny}, ca, {}},
                              {{b.x + nx, b.y + ny}, cb, {}},
                              {{b.x - nx, b.y - ny}, cb, {}},
                              {{a.x - nx, a.y - ny}, ca, {}}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(nullptr, v, 4, idx, 6);
}

// Draws a disc or a slice of one as triangles around the centre. The segment count is the full
// circle's share for the angle, at least 3. Points run from 0 to `segments` inclusive, so a full
// disc repeats its first point to close.
void Renderer::FanDisc(gfx::Vec2 center, float radius, gfx::Rgba color, float fromAngle, float toAngle) {
    const int segments = std::max(3, static_cast<int>(SegmentsFor(radius) * (toAngle - fromAngle) /
                                                      (2 * std::numbers::pi_v<float>)));
    scratch_.clear();
    scratchIndices_.clear();
    scratch_.push_back({center, color, {}});
    for (int i = 0; i <= segments; ++i) {
        const float t = fromAngle + (toAngle - fromAngle) * i / segments;
        scratch_.push_back({{center.x + std::cos(t) * radius, center.y + std::sin(t) * radius}, color, {}});
        if (i > 0) {
            scratchIndices_.insert(scratchIndices_.end(), {0, i, i + 1});
        }
    }
    DrawGeometry(nullptr, scratch_.data(), static_cast<int>(scratch_.size()), scratchIndices_.data(),
                 static_cast<int>(scratchIndices_.size()));
}

void Renderer::DrawLine(gfx::Vec2 from, gfx::Vec2 to, const LineStyle& s) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len <= 1e-6f || s.width <= 0) {
        return;
    }
    auto at = [&](float t) { return gfx::Vec2{from.x + dx * t, from.y + dy * t}; };
    auto colorAt = [&](float t) { return gfx::Rgba::Lerp(s.startColor, s.endColor, t); };
    const float half = s.width * 0.5f;
    const float angle = std::atan2(dy, dx);
    const float pi = std::numbers::pi_v<float>;
    // A cap is a half disc on the line's end, turned to face away from it and coloured as the
    // gradient is at that point.
    auto cap = [&](float t, float facing) {
        if (s.roundCaps) {
            FanDisc(at(t), half, colorAt(t), facing - pi / 2, facing + pi / 2);
        }
    };
    if (!s.dashed || s.dashCount <= 0) {
        LineSegment(from, to, s.width, s.startColor, s.endColor);
        cap(0, angle + pi);
        cap(1, angle);
        return;
    }
    // Each period is half dash, half gap; the offset slides the pattern along the line.
    const float period = 1.0f / s.dashCount;
    float shift = std::fmod(s.dashOffset, 1.0f);
    // fmod keeps the sign, so an offset of -0.25 becomes 0.75, the same pattern shifted forwards.
    if (shift < 0) {
        shift += 1.0f;
    }
    // Starts at -1 to catch a dash that the shift has pushed partly in at the start. With 4 dashes
    // and offset 0.75, i = -1 covers -0.0625 to 0.0625 and is cut to 0 to 0.0625, while i = 3 is
    // cut to 0.9375 to 1. With offset 0, i = -1 and i = 4 clamp to nothing and are skipped.
    for (int i = -1; i <= s.dashCount; ++i) {
        const float a = std::clamp((i + shift) * period, 0.f, 1.f);
        const float b = std::clamp((i + shift + 0.5f) * period, 0.f, 1.f);
        if (b - a <= 1e-6f) {
            continue;
        }
        LineSegment(at(a), at(b), s.width, colorAt(a), colorAt(b));
        cap(a, angle + pi);
        cap(b, angle);
    }
}

void Renderer::FillDisc(gfx::Vec2 center, float radius, gfx::Rgba color) {
    if (radius > 0) {
        FanDisc(center, radius, color, 0, 2 * std::numbers::pi_v<float>);
    }
}

void Renderer::DrawRing(gfx::Vec2 center, float radius, float thickness, gfx::Rgba color) {
    if (radius <= 0 || thickness <= 0) {
        return;
    }
    // Thickness grows inwards from the outer radius, never past the centre.
    const float inner = std::max(0.f, radius - thickness);
    const int segments = SegmentsFor(radius);
    scratch_.clear();
    scratchIndices_.clear();
    for (int i = 0; i <= segments; ++i) {
        const float t = 2 * std::numbers::pi_v<float> * i / segments;
        const float c = std::cos(t), s = std::sin(t);
        scratch_.push_back({{center.x + c * radius, center.y + s * radius}, color, {}});
        scratch_.push_back({{center.x + c * inner, center.y + s * inner}, color, {}});
        if (i > 0) {
            // Points alternate outer and inner, so `o` is this step's outer point, o + 1 its inner
            // one, and o - 2 and o - 1 the previous pair; the two triangles fill the quad between
            // them.
            const int o = 2 * i;
            scratchIndices_.insert(scratchIndices_.end(), {o - 2, o, o + 1, o - 2, o + 1, o - 1});
        }
    }
    DrawGeometry(nullptr, scratch_.data(), static_cast<int>(scratch_.size()), scratchIndices_.data(),
                 static_cast<int>(scratchIndices_.size()));
}

} // namespace engine
