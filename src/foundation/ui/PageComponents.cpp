/*
 * Registers the page-related components with the engine's shared registry under fixed names, along
 * with the members that can be set by field name.
 */
#include "foundation/ui/PageComponents.h"

#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include "foundation/ui/AnimatorClass.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/UIActionListener.h"
#include "foundation/ui/UIOverlay.h"

namespace Zolt::UI::Controller {

void RegisterPageComponents() {
    // The initialiser of a local static runs once, even with concurrent callers, so calling this
    // function again registers nothing twice.
    static const bool once = [] {
        engine::ComponentRegistry& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<UserInterface>("UserInterface");
            // PageFields receives the builder, so the page's fields are listed there and not here.
            PageFields(b);
        }
        r.Register<AnimatorClass>("AnimatorClass").Field("animator", &AnimatorClass::animator);
        r.Register<UIOverlay>("UIOverlay");
        r.Register<LoadingOverlay>("LoadingOverlay")
            .Field("overlay", &LoadingOverlay::overlay)
            .Field("spinner", &LoadingOverlay::spinner)
            .Field("inputBlocker", &LoadingOverlay::inputBlocker)
            .Field("statusText", &LoadingOverlay::statusText)
            .Field("spinnerDelaySeconds", &LoadingOverlay::spinnerDelaySeconds);
        r.Register<UIActionListener>("UIActionListener");
        return true;
    }();
    (void)once;
}

} // namespace Zolt::UI::Controller
