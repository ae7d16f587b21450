/*
 * Renders a textured sphere on the CPU into a small texture and draws that as a quad. DrawWorld
 * works out the ball's pixel radius and centre, has the map levels built when the sprite is a
 * different one, and calls Render when the size, place, turn or tint differs from the last
 * picture. Render picks a level by radius, finds the sphere point under each pixel, turns it into
 * the ball's own frame and samples the map there. Both LevelFor and Render need levels_ to be
 * non-empty, so DrawWorld returns before them when it is empty.
 */
#include "match/balls/BallSurfaceRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace match {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// Takes the 8-bit channel at the given shift and divides it by 255, so 51 gives 0.2; no gamma
// curve is applied.
float ToLinear(uint32_t px, int shift) { return static_cast<float>((px >> shift) & 0xff) / 255.0f; }

// Red goes into the lowest byte, the same order BuildLevels reads with shifts 0, 8 and 16. Adding
// 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
uint32_t Pack(float r, float g, float b, float a) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16) | (byte(a) << 24);
}

} // namespace

// A copy shares the sprite but not the levels or the picture. It makes its own, so two balls never
// write into one texture.
BallSurfaceRenderer::BallSurfaceRenderer(const BallSurfaceRenderer& other)
    : Cloneable(other), surface(other.surface), color(other.color) {}

void BallSurfaceRenderer::BuildLevels() {
    levels_.clear();
    levelsOf_ = surface.get();
    if (!surface || !surface->GetTexture()) {
        return;
    }
    const engine::Texture& tex = *surface->GetTexture();
    const engine::gfx::RectF region = surface->Region();
    Level base;
    // At least one texel each way, because Sample takes a remainder by the width.
    base.w = std::max(1, static_cast<int>(region.w));
    base.h = std::max(1, static_cast<int>(region.h));
    base.rgb.resize(static_cast<size_t>(base.w) * base.h * 3);
    for (int y = 0; y < base.h; ++y) {
        for (int x = 0; x < base.w; ++x) {
            // A region reaching past the texture repeats the texture's edge pixels instead of
            // reading outside it.
            const int tx = std::clamp(static_cast<int>(region.x) + x, 0, tex.Width() - 1);
            const int ty = std::clamp(static_cast<int>(region.y) + y, 0, tex.Height() - 1);
            const uint32_t p = tex.PixelAt(tx, ty);
            float* out = &base.rgb[(static_cast<size_t>(y) * base.w + x) * 3];
            out[0] = ToLinear(p, 0);
            out[1] = ToLinear(p, 8);
            out[2] = ToLinear(p, 16);
        }
    }
    levels_.push_back(std::move(base));
    // Halved levels, so that a small ball is drawn from a map about as fine as its pixels.
    while (levels_.back().w >= 32 && levels_.back().h >= 16) {
        // A 256x128 map gets further levels of 128x64, 64x32, 32x16 and 16x8. `up` refers into
        // levels_, and push_back may move the elements, so the new level is pushed only after the
        // last read through it.
        const Level& up = levels_.back();
        Level down;
        down.w = up.w / 2;
        down.h = up.h / 2;
        down.rgb.resize(static_cast<size_t>(down.w) * down.h * 3);
        for (int y = 0; y < down.h; ++y) {
            for (int x = 0; x < down.w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    auto at = [&](int ux, int uy) { return up.rgb[(static_cast<size_t>(uy) * up.w + ux) * 3 + c]; };
                    down.rgb[(static_cast<size_t>(y) * down.w + x) * 3 + c] =
                        0.25f * (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                 at(2 * x + 1, 2 * y + 1));
                }
            }
        }
        levels_.push_back(std::move(down));
    }
}

const BallSurfaceRenderer::Level& BallSurfaceRenderer::LevelFor(float pixelRadius) const {
    // Around the ball's outline one turn covers 2 pi r pixels; pick the coarsest map still at least that wide.
    const float wanted = 2.0f * Pi * pixelRadius;
    // For a radius of 20 pixels about 126 texels are wanted, so of the widths 256, 128 and 64 the
    // 128 level is taken. If even the finest map is too narrow, level 0 is used.
    size_t i = 0;
    while (i + 1 < levels_.size() && static_cast<float>(levels_[i + 1].w) >= wanted) {
        ++i;
    }
    return levels_[i];
}

namespace {

// Bilinear sample at map coordinates in texels; wraps across the seam in x, clamps at the poles.
void Sample(const std::vector<float>& rgb, int w, int h, float u, float v, float out[3]) {
    // Texel centres lie at half coordinates, so u = 0.5 must land exactly on column 0.
    u -= 0.5f;
    v = std::clamp(v - 0.5f, 0.0f, static_cast<float>(h - 1));
    const float fu = std::floor(u), fv = std::floor(v);
    const float au = u - fu, av = v - fv;
    // The remainder of a negative number is negative in C++: u = 0 gives column -1, which becomes
    // w - 1, and x1 is then column 0, so the blend runs across the seam.
    int x0 = static_cast<int>(fu) % w;
    if (x0 < 0) {
        x0 += w;
    }
    const int x1 = (x0 + 1) % w;
    const int y0 = static_cast<int>(fv), y1 = std::min(y0 + 1, h - 1);
    for (int c = 0; c < 3; ++c) {
        const float a = rgb[(static_cast<size_t>(y0) * w + x0) * 3 + c];
        const float b = rgb[(static_cast<size_t>(y0) * w + x1) * 3 + c];
        const float d = rgb[(static_cast<size_t>(y1) * w + x0) * 3 + c];
        const float e = rgb[(static_cast<size_t>(y1) * w + x1) * 3 + c];
        out[c] = (a + (b - a) * au) * (1 - av) + (d + (e - d) * au) * av;
    }
}

// Expects a unit vector. The direction (0, 0, -1), towards the camera, gives longitude 0 and u = w
// / 2; y = 1 gives v = 0, the top row. The clamp keeps asin from returning NaN when rounding
// leaves y slightly above 1.
void MapCoordinates(engine::Vector3 n, int w, int h, float& u, float& v) {
    const float lon = std::atan2(n.x, -n.z);
    const float lat = std::asin(std::clamp(n.y, -1.0f, 1.0f));
    u = (lon / (2 * Pi) + 0.5f) * w;
    v = (0.5f - lat / Pi) * h;
}

} // namespace

engine::Color BallSurfaceRenderer::SurfaceColor(engine::Vector3 localDirection) {
    if (levelsOf_ != surface.get() || (levels_.empty() && surface)) {
        BuildLevels();
    }
    if (levels_.empty()) {
        return engine::Color::Clear();
    }
    const Level& l = levels_.front();
    float u, v, rgb[3];
    MapCoordinates(localDirection.Normalized(), l.w, l.h, u, v);
    Sample(l.rgb, l.w, l.h, u, v, rgb);
    return {rgb[0], rgb[1], rgb[2], 1};
}

void BallSurfaceRenderer::Render(int size, float cx, float cy, float radius, const engine::Quaternion& q) {
    ++renders_;
    // Cleared to transparent, since the loop skips the pixels outside the disc.
    pixels_.assign(static_cast<size_t>(size) * size, 0);
    const Level& l = LevelFor(radius);
    const engine::Quaternion inv = engine::Quaternion::Inverse(engine::Quaternion::Normalize(q));
    // The rows of the inverse rotation, so that each pixel costs three dot products.
    const engine::Vector3 ex = inv * engine::Vector3{1, 0, 0};
    const engine::Vector3 ey = inv * engine::Vector3{0, 1, 0};
    const engine::Vector3 ez = inv * engine::Vector3{0, 0, 1};
    // Distances are in ball radii, and the soft rim reaches half a pixel past the outline. With
    // radius 10 the alpha is 1 at r = 0.95, 0.5 at r = 1 and 0 at r = 1.05.
    const float edge = 1.0f + 0.5f / radius;
    for (int j = 0; j < size; ++j) {
        const float y = -((static_cast<float>(j) + 0.5f) - cy) / radius; // up on screen
        for (int i = 0; i < size; ++i) {
            const float x = ((static_cast<float>(i) + 0.5f) - cx) / radius;
            const float r2 = x * x + y * y;
            if (r2 >= edge * edge) {
                continue;
            }
            const float r = std::sqrt(r2);
            const float alpha = std::clamp(0.5f - (r - 1.0f) * radius, 0.0f, 1.0f);
            const float nz = -std::sqrt(std::max(0.0f, 1.0f - std::min(r2, 1.0f))); // towards the camera
            // Rim pixels just outside the outline are pulled back onto it, where nz is 0, so the
            // direction keeps unit length.
            const float nx = r > 1.0f ? x / r : x, ny = r > 1.0f ? y / r : y;
            const engine::Vector3 local = ex * nx + ey * ny + ez * nz;
            float u, v, rgb[3];
            MapCoordinates(local, l.w, l.h, u, v);
            Sample(l.rgb, l.w, l.h, u, v, rgb);
            pixels_[static_cast<size_t>(j) * size + i] =
                Pack(rgb[0] * color.r, rgb[1] * color.g, rgb[2] * color.b, alpha * color.a);
        }
    }
    // A texture has a fixed size, so a new one is made only when the size changes; otherwise its
    // pixels are replaced in place.
    if (!picture_ || size_ != size) {
        picture_ = engine::Texture::FromPixels(size, size, pixels_.data(), "ball surface");
        size_ = size;
    } else {
        picture_->SetPixels(pixels_.data());
    }
}

void BallSurfaceRenderer::DrawWorld(engine::Renderer& r, const engine::gfx::Affine& w) {
    if (!surface) {
        return;
    }
    if (levelsOf_ != surface.get()) {
        BuildLevels();
    }
    if (levels_.empty()) {
        return;
    }
    const engine::Transform* t = GetTransform();
    const engine::Vector3 centre = t->Position();
    // Only the x scale and w.a are read, so the ball is drawn round whatever its y scale is.
    const float radius = 0.5f * std::fabs(t->LossyScale().x) * std::fabs(w.a);
    // Written as a negated test so that a NaN radius returns too. It also keeps out zero, by which
    // Render divides.
    if (!(radius > 0.25f)) {
        return;
    }
    const engine::gfx::Vec2 screen = w.Apply({centre.x, centre.y});
    // The two spare pixels leave room for the soft rim and the shift to whole pixels. With radius
    // 10 at x = 100.3 the size is 22, left is 89 and cx is 11.3.
    const int size = static_cast<int>(std::ceil(2.0f * radius)) + 2;
    // The picture is aligned to whole pixels; the ball's fraction of a pixel is drawn into it.
    const float left = std::floor(screen.x - 0.5f * size), top = std::floor(screen.y - 0.5f * size);
    const float cx = screen.x - left, cy = screen.y - top;
    const engine::Quaternion q = t->Rotation();
    if (!picture_ || size != size_ || cx != drawnCx_ || cy != drawnCy_ || radius != drawnRadius_ ||
        !(q == drawnRotation_) || !(color == drawnColor_)) {
        Render(size, cx, cy, radius, q);
        drawnCx_ = cx;
        drawnCy_ = cy;
        drawnRadius_ = radius;
        drawnRotation_ = q;
        drawnColor_ = color;
    }
    const float s = static_cast<float>(size);
    const engine::gfx::Vec2 corners[4] = {{left, top}, {left + s, top}, {left + s, top + s}, {left, top + s}};
    // The tint is white because Render has already multiplied color into the pixels.
    r.DrawQuad(picture_.get(), corners, {0, 0, 1, 1}, {1, 1, 1, 1});
}

} // namespace match
