#pragma once
#include "engine/render/DrawTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// How a line is drawn: width in pixels, optional two-colour gradient, dashes and round caps.
struct LineStyle {
    float width = 1;
    gfx::Rgba startColor{1, 1, 1, 1};
    gfx::Rgba endColor{1, 1, 1, 1};
    bool dashed = false;
    int dashCount = 8;      // dashes along the whole line
    float dashOffset = 0;   // fraction of one dash period the pattern is shifted by
    bool roundCaps = false;
};

// What a frame is drawn with. Backends supply the triangle rasteriser; shapes are built on top of it here.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void BeginFrame(gfx::Rgba clear) = 0;
    // Triangles; `indices` may be null for a plain triangle list. A null texture draws flat colour.
    virtual void DrawGeometry(const Texture* texture, const gfx::Vertex* vertices, int vertexCount,
                              const int* indices, int indexCount) = 0;
    // Restricts drawing to a rectangle; null lifts it.
    virtual void SetClip(const gfx::RectI* clip) = 0;
    // The frame as drawn so far, RGBA bytes row by row (call before EndFrame).
    virtual bool ReadPixels(std::vector<uint32_t>& rgba) = 0;
    virtual void EndFrame() = 0;

    // Writes the frame drawn so far as a PNG.
    bool SavePng(const std::string& path);
    // Copies the frame drawn so far, scaled to the target's size (the 256x256 preview textures).
    bool CopyTo(Texture& target);

    void FillRect(const gfx::RectF& rect, gfx::Rgba color);
    // A textured quad with corners in order top-left, top-right, bottom-right, bottom-left.
    virtual void DrawQuad(const Texture* texture, const gfx::Vec2 corners[4], const gfx::RectF& uv, gfx::Rgba color);
    // A sprite whose local space (units of the sprite's pixels per unit, y up, origin at the pivot) maps to
    // screen pixels through `localToScreen`.
    void DrawSprite(const Sprite& sprite, const gfx::Affine& localToScreen, gfx::Rgba tint, bool greyscale = false);
    void DrawLine(gfx::Vec2 from, gfx::Vec2 to, const LineStyle& style);
    void FillDisc(gfx::Vec2 center, float radius, gfx::Rgba color);
    void DrawRing(gfx::Vec2 center, float radius, float thickness, gfx::Rgba color);

    // Number of geometry submissions since BeginFrame (used by tests of the caches).
    int DrawCalls() const { return drawCalls_; }

protected:
    int drawCalls_ = 0;

private:
    void LineSegment(gfx::Vec2 a, gfx::Vec2 b, float width, gfx::Rgba ca, gfx::Rgba cb);
    void FanDisc(gfx::Vec2 center, float radius, gfx::Rgba color, float fromAngle, float toAngle);
    std::vector<gfx::Vertex> scratch_;
    std::vector<int> scratchIndices_;
};

} // namespace engine
