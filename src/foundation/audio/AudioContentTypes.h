#pragma once

namespace RedesignScripts::AudioManager {

// Makes the music player and the sound list known to templates and the catalogue (once).
void RegisterAudioContentTypes();

} // namespace RedesignScripts::AudioManager
