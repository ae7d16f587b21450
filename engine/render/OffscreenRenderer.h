#pragma once
#include "engine/render/SdlRenderer.h"

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

// SDL's software renderer drawing into a surface in memory: tests and screenshots, no window or display needed.
// Turned and mirrored quads are drawn here straight into the surface, row by row: SDL's software triangle path
// interpolates every pixel and is several times slower. So are straight quads drawn at another size than their
// texels (SDL's scaled blend goes pixel by pixel through a generic path): those are drawn here with SDL's own
// rectangles, texel steps and arithmetic, so the picture is the one SDL would draw. Straight flat fills and
// copies at their texels' size are filled here too, with the arithmetic of SDL's blitters: its generic
// per-pixel paths for this pixel format are the slowest part of a page's frame.
class OffscreenRenderer : public SdlRenderer {
public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer() override;
    bool Ok() const { return Native() != nullptr; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void EndFrame() override {}
    void SetClip(const gfx::RectI* clip) override;
    void DrawQuad(const Texture* texture, const gfx::Vec2 corners[4], const gfx::RectF& uv, gfx::Rgba color) override;

    // The rectangles SDL's copy of a straight quad works with: whole pixels cut towards zero, whole texels rounded.
    struct CopyRects {
        int dx, dy, dw, dh, sx, sy, sw, sh;
        bool usable; // the texels lie inside the texture and neither rectangle is empty
    };

private:
    // A straight quad drawn at another size than its texels'; false when SDL must draw it.
    bool FillScaledRect(const Texture& texture, const gfx::Vec2 corners[4], const gfx::RectF& uv, gfx::Rgba color);
    // A straight flat fill; false when SDL must draw it.
    bool FillFlatRect(const gfx::Vec2 corners[4], const gfx::RectF& uv, gfx::Rgba color);
    // A straight quad drawn at its texels' size; false when SDL must draw it.
    bool CopyRect(const Texture& texture, const gfx::Vec2 corners[4], const gfx::RectF& uv, gfx::Rgba color);
    // Texels of `r` sampled over its pixels and blended as SDL's blit does: `copied` when SDL copies them at
    // their size (plain blend when nothing is modulated), else as its scaled blend.
    void BlendRect(const Texture& texture, const CopyRects& r, uint32_t tint, bool copied);
    // False when the quad is not a parallelogram (left to SDL).
    bool FillParallelogram(const Texture* texture, const gfx::Vec2 corners[4], const gfx::RectF& uv, gfx::Rgba color);

    // The pixels a draw may touch: the frame, cut by the clip while one is set (x1, y1 exclusive).
    struct Area {
        int x0, y0, x1, y1;
    };
    Area DrawArea() const;

    // A texture region tinted and with its alpha multiplied in, ready to blend; kept for the next draws.
    struct Tinted {
        uint64_t texture = 0, version = 0;
        int x = 0, y = 0, w = 0, h = 0;
        uint32_t tint = 0;
        bool truncated = false; // SDL's arithmetic, cut down rather than rounded
        bool opaque = false;    // every texel at full alpha: drawing it is a copy
        uint64_t lastUse = 0;
        std::vector<uint32_t> pixels;
    };
    const Tinted& TintedRegion(const Texture& texture, int x0, int y0, int x1, int y1, uint32_t tint,
                               bool truncated = false);

    SDL_Surface* surface_ = nullptr;
    int width_, height_;
    std::vector<Tinted> tinted_;
    size_t tintedTexels_ = 0;
    uint64_t uses_ = 0;
    std::vector<uint32_t> columns_; // texel column of each pixel of a scaled row
    bool clipped_ = false;
    gfx::RectI clip_;
};

} // namespace engine
