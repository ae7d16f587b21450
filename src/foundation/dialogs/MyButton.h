#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace Zolt::UI::Controller::Example {

// The base of the app's buttons: a click reaches OnButtonClicked unless any MyButton accepted a click less than
// ClickCooldown seconds of game time before.
class MyButton : public engine::Behaviour {
public:
    static constexpr float ClickCooldown = 0.5f;
    // Shared by every MyButton; starts at -1 so that the first click after start-up is accepted.
    static inline float _lastClickTime = -1;

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> text;

    // The engine button on this object, added when missing.
    engine::Button* Button();
    // The first label on this object or below it.
    engine::Text* Text();
    // Handlers added here run on every click, the cooldown does not apply to them.
    void AddListener(std::function<void()> onClick);
    void RemoveAllListeners();
    virtual void SetText(const std::string& name);
    virtual void OnButtonClicked() {}

protected:
    void Start() override;

private:
    void Clicked();
};

} // namespace Zolt::UI::Controller::Example
