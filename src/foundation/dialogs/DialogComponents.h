#pragma once

#include "engine/content/ComponentRegistry.h"
#include "foundation/dialogs/MyButton.h"

namespace Zolt::UI::Controller::Example {

// The button settings every MyButton type offers its template.
template <class T>
void ButtonFields(engine::ComponentTypeBuilder<T>& b) {
    b.Field("button", &MyButton::button).Field("text", &MyButton::text);
}

// Registers the page framework and the dialog kit (buttons, scene buttons, the result popups) with the shared component registry, once.
void RegisterDialogComponents();

} // namespace Zolt::UI::Controller::Example
