#pragma once

#include "engine/content/ComponentRegistry.h"
#include "foundation/ui/UserInterface.h"

namespace Zolt::UI::Controller {

// The page settings every page type offers its template, under their field names.
template <class T>
void PageFields(engine::ComponentTypeBuilder<T>& b) {
    b.Field("animator", &UserInterface::animator)
        .Field("_isPersistent", &UserInterface::_isPersistent)
        .Field("enableAd", &UserInterface::enableAd)
        .Field("enableEscape", &UserInterface::enableEscape)
        .Field("animationIn", &UserInterface::animationIn)
        .Field("animationOut", &UserInterface::animationOut)
        .Field("_overlayBackground", &UserInterface::_overlayBackground)
        .Enum("closeMode", &UserInterface::closeMode,
              {{"ReleaseInstance", UICloseMode::ReleaseInstance}, {"HideOnly", UICloseMode::HideOnly}})
        .Method("OnEscape", &UserInterface::OnEscape);
}

// Registers the page framework's components with the shared component registry, once.
void RegisterPageComponents();

} // namespace Zolt::UI::Controller
