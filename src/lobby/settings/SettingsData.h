#pragma once

#include "engine/core/Event.h"
#include "engine/core/Settings.h"
#include "foundation/audio/AudioSettingsEvents.h"
#include "foundation/ui/PageModel.h"

#include <string>

namespace lobby {

// The settings page's model: the six stored choices and the two social links. Each single save writes its
// preference, saves the preferences to disk and then raises its event; the music player, the effect manager and
// the page follow the events.
class SettingsData : public Zolt::UI::Controller::PageModel<SettingsData> {
public:
    static inline engine::Event<bool>& OnMusicEnabledChanged = foundation::AudioSettingsEvents::OnMusicEnabledChanged;
    static inline engine::Event<float>& OnMusicVolumeChanged = foundation::AudioSettingsEvents::OnMusicVolumeChanged;
    static inline engine::Event<bool>& OnSoundEnabledChanged = foundation::AudioSettingsEvents::OnSoundEnabledChanged;
    static inline engine::Event<float>& OnSoundVolumeChanged = foundation::AudioSettingsEvents::OnSoundVolumeChanged;
    static inline engine::Event<bool> OnNotificationEnabledChanged;
    static inline engine::Event<bool> OnVoiceChatEnabledChanged;

    // Where the links go: a base address each ("https://t.me"), set per deployment; none built in.
    static constexpr engine::Settings::Key TelegramHostSetting{"telegramHost", "POOL_TELEGRAM_HOST", "--telegram-host"};
    static constexpr engine::Settings::Key InstagramHostSetting{"instagramHost", "POOL_INSTAGRAM_HOST",
                                                                "--instagram-host"};

    bool musicEnabled = true;
    bool soundEnabled = true;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    bool notificationEnabled = true;
    bool voiceChatEnabled = true;
    std::string telegramUrl;  // empty when no host is set
    std::string instagramUrl; // empty when no host is set

    SettingsData();

    SettingsData Load() override;
    void SaveMusicEnabled(bool enabled);
    void SaveSoundEnabled(bool enabled);
    void SaveMusicVolume(float volume);
    void SaveSoundVolume(float volume);
    void SaveNotification(bool enabled);
    void SaveVoiceChatEnabled(bool enabled);
    // All six keys and one flush, without events.
    void SaveAll();
};

} // namespace lobby
