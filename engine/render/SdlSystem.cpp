/*
 * Starts and stops SDL's video, image and font libraries for the process, with one flag making
 * repeated calls to either harmless.
 */
#include "engine/render/SdlSystem.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <vector>

namespace engine::SdlSystem {
namespace {
bool started = false;

// Never destroyed: a Shutdown may come from a static's destructor at exit.
std::vector<std::function<void()>>& Releases() {
    static auto* releases = new std::vector<std::function<void()>>;
    return *releases;
}
} // namespace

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
    // Runs while the font library is still up, so the callbacks can close fonts. The list is kept,
    // so a callback registered once runs again at each later Shutdown that follows a new start.
    for (const auto& release : Releases()) {
        release();
    }
    TTF_Quit();
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    started = false;
}

void BeforeShutdown(std::function<void()> release) {
    Releases().push_back(std::move(release));
}

} // namespace engine::SdlSystem
