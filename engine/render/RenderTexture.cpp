/*
 * Draws a frame offscreen and copies it into a texture that can be shown like another.
 */
#include "engine/render/RenderTexture.h"

namespace engine {

RenderTexture::RenderTexture(int width, int height, std::string name)
    : renderer_(width, height), texture_(Texture::Blank(width, height, std::move(name))) {
    camera.SetViewport(width, height);
}

bool RenderTexture::Render(const std::function<void(Renderer&, Camera&)>& draw) {
    if (!Ok()) {
        return false;
    }
    // Camera is public, so its viewport is set again before each frame in case it was changed.
    camera.SetViewport(Width(), Height());
    renderer_.BeginFrame(clearColor);
    if (draw) {
        draw(renderer_, camera);
    }
    return renderer_.CopyTo(*texture_);
}

} // namespace engine
