#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "foundation/ui/UserInterface.h"
#include "lobby/settings/SettingsData.h"
#include "lobby/settings/SettingsView.h"

#include <memory>
#include <vector>

namespace lobby {

// The page "Settings": music, sound, notification and voice-chat switches, the two volumes, the social links and
// the way to the free coins. Every change is stored at once.
class SettingsDialog : public Zolt::UI::Controller::UserInterface {
public:
    engine::Ref<SettingsView> view;
    std::shared_ptr<SettingsData> data = std::make_shared<SettingsData>();

    void BindData();
    void BindEvents();
    void UnbindEvents();

    void OnMusicToggled(bool on);
    void OnSoundToggled(bool on);
    void OnMusicSliderChanged(float value);
    void OnSoundSliderChanged(float value);
    void OnNotificationToggled(bool on);
    void OnVoiceChatToggled(bool on);
    void OnTelegramClicked();
    void OnInstagramClicked();
    void OnFreeCoinsClicked();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OpenLink(const std::string& url);

    std::vector<std::function<void()>> unbind_;
};

// Makes the page and its view known to templates (once).
void RegisterSettingsPage();

} // namespace lobby
