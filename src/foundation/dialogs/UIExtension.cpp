/*
 * Reads and writes an object's text through one label lookup, so SetText and GetText agree on the
 * label, and treats a null object like one that has none.
 */
#include "foundation/dialogs/UIExtension.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace Zolt::UI::Controller::Example {

engine::Text* UIExtension::FindLabel(engine::GameObject* obj) {
    if (!obj) {
        return nullptr;
    }
    if (auto* own = obj->GetComponent<engine::Text>()) {
        return own;
    }
    return obj->GetComponentInChildren<engine::Text>(true);
}

void UIExtension::SetText(engine::GameObject* obj, const std::string& value) {
    if (engine::Text* label = FindLabel(obj)) {
        label->SetText(value);
    } else {
        engine::Log::Warning("Text not found");
    }
}

std::string UIExtension::GetText(engine::GameObject* obj) {
    engine::Text* label = FindLabel(obj);
    // An empty result can mean no label or a label with empty text; FindLabel tells the two apart.
    return label ? label->GetText() : std::string();
}

void UIExtension::SetColor(engine::Text* text, engine::Color color) {
    if (text) {
        text->color = color;
    }
}

} // namespace Zolt::UI::Controller::Example
