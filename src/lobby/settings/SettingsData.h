#pragma once

#include "engine/core/Event.h"

namespace lobby {

// The settings page's stored choices and the events the sound and music players follow. Each save writes the
// preference, saves the preferences to disk and then raises its event.
class SettingsData {
public:
    static inline engine::Event<bool> OnMusicEnabledChanged;
    // The linear volume as the settings slider gives it (not clamped here).
    static inline engine::Event<float> OnMusicVolumeChanged;
    static inline engine::Event<bool> OnSoundEnabledChanged;

    static void SaveMusicEnabled(bool enabled);
    static void SaveMusicVolume(float volume);
    static void SaveSoundEnabled(bool enabled);
};

} // namespace lobby
