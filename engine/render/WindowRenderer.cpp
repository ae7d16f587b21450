#include "engine/render/WindowRenderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

namespace engine {
namespace {

// GL on this window would be software rendering: an X display offering none of the extensions direct
// rendering goes through.
bool GlRendersInSoftware(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    int opcode = 0, event = 0, error = 0;
    for (const char* direct : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(info.info.x11.display, direct, &opcode, &event, &error)) {
            return false;
        }
    }
    return true;
}

} // namespace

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
    if (!o.software && GlRendersInSoftware(window_)) {
        // Straight into the window's framebuffer: without the hint SDL would make a GL context to present it.
        // SDL reads it again whenever the window's size changes, so it stays set.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r && !o.software) {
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

std::string WindowRenderer::RendererName() const {
    SDL_RendererInfo info{};
    return Native() && SDL_GetRendererInfo(Native(), &info) == 0 && info.name ? info.name : "";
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
