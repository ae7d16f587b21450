#pragma once

namespace engine::SdlSystem {

// Idempotent start of SDL's video subsystem with SDL_image and SDL_ttf; false when video cannot start.
bool InitVideo();
// Ends what InitVideo started (tests call it to leave the process as they found it).
void Shutdown();

} // namespace engine::SdlSystem
