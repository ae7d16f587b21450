#pragma once
#include "engine/render/DrawTypes.h"
#include "engine/render/Texture.h"

#include <string>

namespace engine {

// What a renderer draws a sprite or quad with: a main texture in place of the sprite's, a colour multiplied in,
// a texture offset (scrolling wheels) and the grey-scale switch.
struct Material {
    std::string name;
    TexturePtr mainTexture;
    gfx::Rgba color{1, 1, 1, 1};
    gfx::Vec2 textureOffset{0, 0};
    bool greyscale = false;
};

} // namespace engine
