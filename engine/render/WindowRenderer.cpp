#include "engine/render/WindowRenderer.h"

#include <SDL2/SDL.h>

namespace engine {

WindowRenderer::WindowRenderer(const Options& o) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    Uint32 flags = SDL_WINDOW_SHOWN | (o.resizable ? SDL_WINDOW_RESIZABLE : 0);
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        error_ = SDL_GetError();
        return;
    }
    SDL_Renderer* r = nullptr;
    if (!o.software) {
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!r) {
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        error_ = SDL_GetError();
        return;
    }
    Attach(r);
}

WindowRenderer::~WindowRenderer() {
    Detach();
    if (window_) {
        SDL_DestroyWindow(window_);
    }
}

int WindowRenderer::Width() const {
    int w = 0, h = 0;
    if (Native()) {
        SDL_GetRendererOutputSize(Native(), &w, &h);
    }
    return w;
}

int WindowRenderer::Height() const {
    int w = 0, h = 0;
    if (Native()) {
        SDL_GetRendererOutputSize(Native(), &w, &h);
    }
    return h;
}

void WindowRenderer::EndFrame() {
    if (Native()) {
        SDL_RenderPresent(Native());
    }
}

} // namespace engine
