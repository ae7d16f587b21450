/*
 * Makes the digit pad and the sign-in view known to the component registry by name, with the
 * fields that a page template can fill.
 */
#include "lobby/signin/SignInComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "foundation/widgets/WidgetComponents.h"
#include "lobby/signin/LoginView.h"
#include "lobby/signin/NumpadInputResolver.h"

namespace lobby {

void RegisterSignInComponents() {
    // The initialiser of a function-local static runs once, so a second page calling this
    // registers nothing twice.
    static const bool once = [] {
        foundation::RegisterWidgetComponents(); // the busy indicator's spinner
        auto& r = engine::ComponentRegistry::Shared();
        r.Register<NumpadInputResolver>("NumpadInputResolver")
            .Field("digitButtons", &NumpadInputResolver::digitButtons)
            .Field("backspaceButton", &NumpadInputResolver::backspaceButton)
            .Field("clearButton", &NumpadInputResolver::clearButton)
            .Field("closeButton", &NumpadInputResolver::closeButton)
            .Field("confirmButton", &NumpadInputResolver::confirmButton)
            .Field("maxLength", &NumpadInputResolver::maxLength);
        // The view's field list comes from the shared template in the header.
        RegisterViewFields(r.Register<LoginView>("LoginView"));
        return true;
    }();
    (void)once;
}

} // namespace lobby
