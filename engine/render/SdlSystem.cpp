#include "engine/render/SdlSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

namespace engine::SdlSystem {
namespace {
bool started = false;
}

bool InitVideo() {
    if (started) {
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    if (!TTF_WasInit()) {
        TTF_Init();
    }
    started = true;
    return true;
}

void Shutdown() {
    if (!started) {
        return;
    }
    TTF_Quit();
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    started = false;
}

} // namespace engine::SdlSystem
