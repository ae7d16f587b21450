/*
 * Closes the popup with the result Ok when its button is clicked, and registers the page's fields
 * and that handler by name.
 */
#include "foundation/okpopup/OkPopup.h"

namespace Zolt::UI::Controller::Example {

void OkPopup::OkButtonClicked() {
    SetResultData(Result::Ok);
    Close();
}

void RegisterOkPopupPage() {
    // The initialiser of a local static runs once, even when several threads arrive together.
    static const bool once = [] {
        RegisterPageComponents();
        auto b = engine::ComponentRegistry::Shared().Register<OkPopup>("OkPopup");
        ResultPageFields(b);
        b.Method("OkButtonClicked", &OkPopup::OkButtonClicked);
        return true;
    }();
    (void)once;
}

} // namespace Zolt::UI::Controller::Example
