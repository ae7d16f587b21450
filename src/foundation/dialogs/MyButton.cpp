/*
 * Connects an engine button to OnButtonClicked through a cooldown shared by all MyButton objects:
 * Start hooks Clicked to the button, and Clicked drops the press or passes it on.
 */
#include "foundation/dialogs/MyButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Zolt::UI::Controller::Example {

engine::Button* MyButton::Button() {
    if (!button) {
        button = GetGameObject()->GetOrAddComponent<engine::Button>();
    }
    return button.Get();
}

engine::Text* MyButton::Text() {
    if (!text) {
        text = GetGameObject()->GetComponentInChildren<engine::Text>(true);
    }
    return text.Get();
}

void MyButton::Start() {
    Button()->onClick.AddListener([self = engine::Ref<MyButton>(this)] {
        if (self) {
            self->Clicked();
        }
    });
}

void MyButton::Clicked() {
    const float now = engine::Time::GameTime();
    // After a click accepted at 10.0, one at 10.3 is dropped and one at 10.5 passes. A dropped
    // click does not extend the wait, since the time is stored only below.
    if (now - _lastClickTime < ClickCooldown) {
        return;
    }
    _lastClickTime = now;
    OnButtonClicked();
}

void MyButton::AddListener(std::function<void()> onClick) { Button()->onClick.AddListener(std::move(onClick)); }

// Clears the listener from Start too, after which a click no longer reaches OnButtonClicked.
void MyButton::RemoveAllListeners() { Button()->onClick.RemoveAllListeners(); }

void MyButton::SetText(const std::string& name) {
    if (!name.empty()) {
        if (engine::Text* label = Text()) {
            label->SetText(name);
        }
    }
}

} // namespace Zolt::UI::Controller::Example
