/*
 * Holds references to one page's widgets and hands them out as plain pointers. It attaches no
 * listeners and adds no state beyond those references, so reacting to a toggle, slider or button
 * is left to the code that calls the getters. Each getter reads its field at the moment of the
 * call, so it follows a reference that is assigned later.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
// Forward declarations are enough for the references and pointers here; code that calls into a
// widget needs that widget's own header.
class Button;
class Slider;
class Toggle;
} // namespace engine

namespace lobby {

// The settings page's controls, as its template places them.
class SettingsView : public engine::Behaviour {
public:
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Toggle> musicToggle;
    engine::Ref<engine::Toggle> soundToggle;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Slider> soundSlider;
    engine::Ref<engine::Button> accountButton;
    engine::Ref<engine::Button> supportButton;
    engine::Ref<engine::Button> telegramButton;
    engine::Ref<engine::Button> instagramButton;
    engine::Ref<engine::Toggle> notificationToggle;
    engine::Ref<engine::Toggle> voiceChatToggle;

    engine::Button* CloseButton() const { return closeButton.Get(); }
    engine::Toggle* MusicToggle() const { return musicToggle.Get(); }
    engine::Toggle* SoundToggle() const { return soundToggle.Get(); }
    engine::Slider* MusicSlider() const { return musicSlider.Get(); }
    engine::Slider* SoundSlider() const { return soundSlider.Get(); }
    engine::Button* AccountButton() const { return accountButton.Get(); }
    engine::Button* SupportButton() const { return supportButton.Get(); }
    engine::Button* TelegramButton() const { return telegramButton.Get(); }
    engine::Button* InstagramButton() const { return instagramButton.Get(); }
    engine::Toggle* NotificationToggle() const { return notificationToggle.Get(); }
    engine::Toggle* VoiceChatToggle() const { return voiceChatToggle.Get(); }
};

} // namespace lobby
