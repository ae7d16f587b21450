#pragma once

#include "engine/core/Event.h"

namespace foundation {

// The sound choices as the settings page saves them (the page raises them; the music player and the effect manager
// follow them), so that the players need not know the page.
struct AudioSettingsEvents {
    static inline engine::Event<bool> OnMusicEnabledChanged;
    // The linear volume as the settings slider gives it (not clamped here).
    static inline engine::Event<float> OnMusicVolumeChanged;
    static inline engine::Event<bool> OnSoundEnabledChanged;
    static inline engine::Event<float> OnSoundVolumeChanged;
};

} // namespace foundation
