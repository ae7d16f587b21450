#include "lobby/settings/SettingsData.h"

#include "engine/core/Prefs.h"

namespace lobby {

void SettingsData::SaveMusicEnabled(bool enabled) {
    engine::Prefs::SetInt("settings_music_enabled", enabled ? 1 : 0);
    engine::Prefs::Save();
    OnMusicEnabledChanged.Raise(enabled);
}

void SettingsData::SaveMusicVolume(float volume) {
    engine::Prefs::SetFloat("settings_music_volume", volume);
    engine::Prefs::Save();
    OnMusicVolumeChanged.Raise(volume);
}

void SettingsData::SaveSoundEnabled(bool enabled) {
    engine::Prefs::SetInt("settings_sound_enabled", enabled ? 1 : 0);
    engine::Prefs::Save();
    OnSoundEnabledChanged.Raise(enabled);
}

} // namespace lobby
