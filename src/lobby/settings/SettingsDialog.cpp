/*
 * Connects the settings page's controls to its model. On enable it loads the stored values, puts
 * them into the controls and then attaches listeners; from there a change goes through a handler
 * to the model, which stores it and raises its event. An undo action is kept for each listener
 * attached, and disabling the page runs them. Link buttons open addresses held by the model, and
 * another button leads to the free coins dialog.
 */
#include "lobby/settings/SettingsDialog.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"
#include "engine/ui/Selectable.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/ui/UIController.h"

namespace lobby {

namespace ui = Zolt::UI::Controller;

void SettingsDialog::OnEnable() {
    if (data) {
        data->Load();
    }
    // The controls are filled before the listeners go on, so putting the loaded values in does not
    // come back through the handlers as fresh saves.
    BindData();
    BindEvents();
}

void SettingsDialog::OnDisable() { UnbindEvents(); }

void SettingsDialog::BindData() {
    SettingsView* v = view.Get();
    // Without a view or a model there is nothing to copy, and the controls keep what they show.
    if (!v || !data) {
        return;
    }
    // Both helpers accept null, so a template may leave out a control.
    const auto setToggle = [](engine::Toggle* t, bool on) {
        if (t) {
            t->SetIsOn(on);
        }
    };
    const auto setSlider = [](engine::Slider* s, float value) {
        if (s) {
            s->SetValue(value);
        }
    };
    setToggle(v->MusicToggle(), data->musicEnabled);
    setToggle(v->SoundToggle(), data->soundEnabled);
    setToggle(v->NotificationToggle(), data->notificationEnabled);
    setToggle(v->VoiceChatToggle(), data->voiceChatEnabled);
    setSlider(v->MusicSlider(), data->musicVolume);
    setSlider(v->SoundSlider(), data->soundVolume);
}

void SettingsDialog::BindEvents() {
    SettingsView* v = view.Get();
    if (!v) {
        return;
    }
    // Listeners from an earlier call are removed first; otherwise one change would be stored once
    // for each binding.
    UnbindEvents();
    // Works for toggles and sliders alike, since both offer onValueChanged; the handler takes a
    // bool for one and a float for the other. A control missing from the view is skipped and
    // leaves no undo action.
    const auto listen = [this](auto* control, auto handler) {
        if (!control) {
            return;
        }
        engine::Ref<std::remove_pointer_t<decltype(control)>> ref(control);
        const engine::HandlerId id = control->onValueChanged.AddListener(handler);
        // The undo action keeps a reference and the listener's id, so it can tell whether the
        // control still exists before removing from it.
        unbind_.push_back([ref, id] {
            if (auto* c = ref.Get()) {
                c->onValueChanged.RemoveListener(id);
            }
        });
    };
    const auto click = [this](engine::Button* button, void (SettingsDialog::*handler)()) {
        if (!button) {
            return;
        }
        engine::Ref<engine::Button> ref(button);
        // The handler is a member function pointer called on this dialog. The listener holds plain
        // this, so it must be removed before the dialog goes away; OnDisable does that through
        // UnbindEvents.
        const engine::HandlerId id = button->onClick.AddListener([this, handler] { (this->*handler)(); });
        unbind_.push_back([ref, id] {
            if (engine::Button* b = ref.Get()) {
                b->onClick.RemoveListener(id);
            }
        });
    };
    listen(v->MusicToggle(), [this](bool on) { OnMusicToggled(on); });
    listen(v->SoundToggle(), [this](bool on) { OnSoundToggled(on); });
    listen(v->MusicSlider(), [this](float value) { OnMusicSliderChanged(value); });
    listen(v->SoundSlider(), [this](float value) { OnSoundSliderChanged(value); });
    click(v->TelegramButton(), &SettingsDialog::OnTelegramClicked);
    click(v->InstagramButton(), &SettingsDialog::OnInstagramClicked);
    // The account button leads to the free coins dialog, not to an account page.
    click(v->AccountButton(), &SettingsDialog::OnFreeCoinsClicked);
    listen(v->NotificationToggle(), [this](bool on) { OnNotificationToggled(on); });
    listen(v->VoiceChatToggle(), [this](bool on) { OnVoiceChatToggled(on); });
}

void SettingsDialog::UnbindEvents() {
    for (auto& undo : unbind_) {
        undo();
    }
    // Emptied after the actions have run, so a second call has nothing to undo and BindEvents
    // starts with a fresh list.
    unbind_.clear();
}

void SettingsDialog::OnMusicToggled(bool on) {
    if (data) {
        data->SaveMusicEnabled(on);
    }
}

void SettingsDialog::OnSoundToggled(bool on) {
    if (data) {
        data->SaveSoundEnabled(on);
    }
}

void SettingsDialog::OnMusicSliderChanged(float value) {
    if (data) {
        // Each value the slider reports is stored and flushed at once, so there is no separate
        // confirm step.
        data->SaveMusicVolume(value);
    }
}

void SettingsDialog::OnSoundSliderChanged(float value) {
    if (data) {
        data->SaveSoundVolume(value);
    }
}

void SettingsDialog::OnNotificationToggled(bool on) {
    if (data) {
        data->SaveNotification(on);
    }
}

void SettingsDialog::OnVoiceChatToggled(bool on) {
    if (data) {
        data->SaveVoiceChatEnabled(on);
    }
}

void SettingsDialog::OpenLink(const std::string& url) {
    // The model leaves a link empty when its host is not configured, and a click on that button
    // then does nothing.
    if (!data || url.empty()) {
        return;
    }
    if (!engine::PlatformShell::Current().OpenUrl(url)) {
        engine::Log::Warning("[SettingsDialog] Could not open " + url);
    }
}

// With no model an empty string is passed, which OpenLink ignores. The same holds for the
// Instagram button.
void SettingsDialog::OnTelegramClicked() { OpenLink(data ? data->telegramUrl : std::string()); }

void SettingsDialog::OnInstagramClicked() { OpenLink(data ? data->instagramUrl : std::string()); }

// Shown over the current page, so the settings page is not replaced by this call.
void SettingsDialog::OnFreeCoinsClicked() { ui::UIController::ShowDialogAsync("FreeCoins", ui::UIShowType::OVER_CURRENT); }

// Runs while the program loads, through the constant at the end of the file. The static inside
// lets a later explicit call pass without registering the types again.
void RegisterSettingsPage() {
    static const bool once = [] {
        ui::RegisterPageComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<SettingsDialog>("SettingsDialog");
            ui::PageFields(b);
            // The string is the field's name in templates, so renaming it here without changing
            // them would leave the view unset.
            b.Field("view", &SettingsDialog::view);
        }
        r.Register<SettingsView>("SettingsView")
            .Field("closeButton", &SettingsView::closeButton)
            .Field("musicToggle", &SettingsView::musicToggle)
            .Field("soundToggle", &SettingsView::soundToggle)
            .Field("musicSlider", &SettingsView::musicSlider)
            .Field("soundSlider", &SettingsView::soundSlider)
            .Field("accountButton", &SettingsView::accountButton)
            .Field("supportButton", &SettingsView::supportButton)
            .Field("telegramButton", &SettingsView::telegramButton)
            .Field("instagramButton", &SettingsView::instagramButton)
            .Field("notificationToggle", &SettingsView::notificationToggle)
            .Field("voiceChatToggle", &SettingsView::voiceChatToggle);
        return true;
    }();
    (void)once;
}

} // namespace lobby

// Known to templates as soon as the page is linked in.
const bool registeredAtLoad = (lobby::RegisterSettingsPage(), true);
