#include "engine/render/OffscreenRenderer.h"

#include <SDL2/SDL.h>

namespace engine {

OffscreenRenderer::OffscreenRenderer(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) {
        Attach(SDL_CreateSoftwareRenderer(surface_));
    }
}

OffscreenRenderer::~OffscreenRenderer() {
    Detach();
    SDL_FreeSurface(surface_);
}

} // namespace engine
