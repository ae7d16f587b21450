/*
 * Keeps the player's settings in memory and in the engine preferences, and builds the two social
 * links from configured hosts. Load fills the fields from storage, with defaults for missing keys.
 * A single save updates the field, writes and flushes the key, then raises the matching event, so
 * listeners find both the model and the storage up to date. SaveAll writes the current fields
 * without telling anyone.
 */
#include "lobby/settings/SettingsData.h"

#include "engine/core/Prefs.h"

#include <type_traits>

namespace lobby {

namespace {

constexpr const char* kMusicEnabled = "settings_music_enabled";
constexpr const char* kSoundEnabled = "settings_sound_enabled";
constexpr const char* kMusicVolume = "settings_music_volume";
constexpr const char* kSoundVolume = "settings_sound_volume";
constexpr const char* kNotificationEnabled = "settings_notification_enabled";
constexpr const char* kVoiceChatEnabled = "settings_voice_chat_enabled";

// A link is the configured host with the path; no host, no link.
std::string Link(const engine::Settings::Key& host, const char* path) {
    std::string base = engine::Settings::Get(host).value_or("");
    if (base.empty()) {
        return {};
    }
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    return base + path;
}

// A key that was not stored yet reads as 1, so a switch starts on. A stored value other than 1
// reads as off.
bool On(const char* key) { return engine::Prefs::GetInt(key, 1) == 1; }

template <class T>
void Save(const char* key, T value, engine::Event<T>& changed) {
    // Switches are stored as the integers 1 and 0, the form On reads back; volumes are stored as
    // floats. The branch is chosen at compile time from the event's value type.
    if constexpr (std::is_same_v<T, bool>) {
        engine::Prefs::SetInt(key, value ? 1 : 0);
    } else {
        engine::Prefs::SetFloat(key, value);
    }
    engine::Prefs::Save();
    // Raised last, so a handler that reads the preferences finds the new value.
    changed.Raise(value);
}

} // namespace

SettingsData::SettingsData()
    : telegramUrl(Link(TelegramHostSetting, "/gamerackstorm")), instagramUrl(Link(InstagramHostSetting, "/rackstorm")) {}

// Fills this object in place and returns a copy of it, so a caller may ignore the result, as the
// settings page does.
SettingsData SettingsData::Load() {
    musicEnabled = On(kMusicEnabled);
    soundEnabled = On(kSoundEnabled);
    musicVolume = engine::Prefs::GetFloat(kMusicVolume, 1.0f);
    soundVolume = engine::Prefs::GetFloat(kSoundVolume, 1.0f);
    notificationEnabled = On(kNotificationEnabled);
    voiceChatEnabled = On(kVoiceChatEnabled);
    return *this;
}

void SettingsData::SaveMusicEnabled(bool enabled) {
    // The field is set before Save raises the event, so a handler that looks at the model sees the
    // new value. The other single saves keep the same order.
    musicEnabled = enabled;
    Save(kMusicEnabled, enabled, OnMusicEnabledChanged);
}

void SettingsData::SaveSoundEnabled(bool enabled) {
    soundEnabled = enabled;
    Save(kSoundEnabled, enabled, OnSoundEnabledChanged);
}

void SettingsData::SaveMusicVolume(float volume) {
    musicVolume = volume;
    Save(kMusicVolume, volume, OnMusicVolumeChanged);
}

void SettingsData::SaveSoundVolume(float volume) {
    soundVolume = volume;
    Save(kSoundVolume, volume, OnSoundVolumeChanged);
}

void SettingsData::SaveNotification(bool enabled) {
    notificationEnabled = enabled;
    Save(kNotificationEnabled, enabled, OnNotificationEnabledChanged);
}

void SettingsData::SaveVoiceChatEnabled(bool enabled) {
    voiceChatEnabled = enabled;
    Save(kVoiceChatEnabled, enabled, OnVoiceChatEnabledChanged);
}

// The six writes share one flush at the end, where separate saves would flush six times.
void SettingsData::SaveAll() {
    engine::Prefs::SetInt(kMusicEnabled, musicEnabled ? 1 : 0);
    engine::Prefs::SetInt(kSoundEnabled, soundEnabled ? 1 : 0);
    engine::Prefs::SetFloat(kMusicVolume, musicVolume);
    engine::Prefs::SetFloat(kSoundVolume, soundVolume);
    engine::Prefs::SetInt(kNotificationEnabled, notificationEnabled ? 1 : 0);
    engine::Prefs::SetInt(kVoiceChatEnabled, voiceChatEnabled ? 1 : 0);
    engine::Prefs::Save();
}

} // namespace lobby
