#pragma once
#include "engine/render/DrawTypes.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>

namespace engine {

// A region of a texture with a pivot. The pivot is normalised with (0, 0) at the region's bottom-left corner.
class Sprite {
public:
    Sprite(TexturePtr texture, gfx::RectF region, gfx::Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f,
           std::string name = {});
    // The whole texture.
    static std::shared_ptr<Sprite> FromTexture(TexturePtr texture, gfx::Vec2 pivot = {0.5f, 0.5f},
                                               float pixelsPerUnit = 100.f);
    // The same region and texture with another pivot.
    std::shared_ptr<Sprite> WithPivot(gfx::Vec2 pivot) const;

    const TexturePtr& GetTexture() const { return texture_; }
    const gfx::RectF& Region() const { return region_; }
    gfx::Vec2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    const std::string& Name() const { return name_; }
    // Size in pixels and in world units.
    gfx::Vec2 PixelSize() const { return {region_.w, region_.h}; }
    gfx::Vec2 WorldSize() const { return {region_.w / pixelsPerUnit_, region_.h / pixelsPerUnit_}; }
    // Normalised texture coordinates of the region's corners.
    gfx::RectF UvRect() const;

private:
    TexturePtr texture_;
    gfx::RectF region_;
    gfx::Vec2 pivot_;
    float pixelsPerUnit_;
    std::string name_;
};

using SpritePtr = std::shared_ptr<Sprite>;

} // namespace engine
