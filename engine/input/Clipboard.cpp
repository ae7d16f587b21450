/*
 * Decides on each call whether SDL's clipboard or the process's own string applies, so text set
 * before video starts is not carried over to the desktop.
 */
#include "engine/input/Clipboard.h"

#include <SDL.h>

#include <cstring>

namespace engine {
namespace {

std::string& ProcessBuffer() {
    static std::string text;
    return text;
}

// The dummy video driver has no clipboard of its own.
bool SystemClipboard() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

} // namespace

std::string Clipboard::Get() {
    if (SystemClipboard()) {
        char* text = SDL_GetClipboardText();
        // SDL hands over an allocated string, so it is copied before being freed; null becomes an
        // empty text.
        std::string out = text ? text : "";
        SDL_free(text);
        return out;
    }
    return ProcessBuffer();
}

void Clipboard::Set(const std::string& text) {
    if (SystemClipboard() && SDL_SetClipboardText(text.c_str()) == 0) {
        return;
    }
    ProcessBuffer() = text;
}

} // namespace engine
