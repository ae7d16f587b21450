#pragma once

#include <string>

namespace engine {
class Button;
class GameObject;
} // namespace engine

namespace hud {

// One pack's button in a picker: its key, control, object and amount label.
class IInteractionPackButton {
public:
    virtual ~IInteractionPackButton() = default;
    virtual const std::string& PackId() const = 0;
    virtual engine::Button* Button() = 0;
    virtual engine::GameObject* ButtonObject() = 0;
    virtual void SetAmount(int amount) = 0;
};

} // namespace hud
