#pragma once
#include "engine/render/Camera.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Texture.h"

#include <functional>
#include <string>

namespace engine {

// A texture a camera draws into: each Render draws a frame offscreen, at the texture's size, and copies it into
// the texture (whose version moves, so renderers showing it upload it again). Cleared to transparent each time.
class RenderTexture {
public:
    RenderTexture(int width, int height, std::string name = {});
    bool Ok() const { return renderer_.Ok() && texture_; }
    int Width() const { return renderer_.Width(); }
    int Height() const { return renderer_.Height(); }
    const TexturePtr& GetTexture() const { return texture_; }
    // What the frame is drawn through; its viewport is the texture's.
    Camera camera;
    gfx::Rgba clearColor{0, 0, 0, 0};
    // Draws one frame with `draw` and copies it into the texture; false when nothing could be drawn.
    bool Render(const std::function<void(Renderer&, Camera&)>& draw);

private:
    OffscreenRenderer renderer_;
    TexturePtr texture_;
};

} // namespace engine
