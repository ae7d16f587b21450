#pragma once

#include "engine/core/Math.h"

#include <string>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace Zolt::UI::Controller::Example {

// Writes a text into whatever label an object carries: its own label first, then the first one below it.
class UIExtension {
public:
    // Logs "Text not found" and changes nothing when the object has no label.
    static void SetText(engine::GameObject* obj, const std::string& value);
    // "" when there is no label.
    static std::string GetText(engine::GameObject* obj);
    static void SetColor(engine::Text* text, engine::Color color);
    // The label SetText and GetText use, or null.
    static engine::Text* FindLabel(engine::GameObject* obj);
};

} // namespace Zolt::UI::Controller::Example
