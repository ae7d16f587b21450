#pragma once

#include <functional>

namespace engine::SdlSystem {

// Idempotent start of SDL's video subsystem with SDL_image and SDL_ttf; false when video cannot start.
bool InitVideo();
// Ends what InitVideo started (tests call it to leave the process as they found it).
void Shutdown();
// `release` runs at every Shutdown before SDL_ttf and video end: what holds their fonts lets go of them there (a
// font opened before TTF_Quit is freed with it, and the next start opens its own).
void BeforeShutdown(std::function<void()> release);

} // namespace engine::SdlSystem
