#pragma once

#include "foundation/dialogs/UIWithResult.h"

namespace Zolt::UI::Controller::Example {

enum class OkPopupResult { Close = 0, Ok = 1 };

// Page "OkPopup": a title, a message and one button.
class OkPopup : public UIWithResult<OkPopupResult> {
public:
    using Result = OkPopupResult;

    OkPopup() : UIWithResult<OkPopupResult>(Result::Close) {}
    void SetResultData(Result data) override { resultData = data; }
    // Bound to the page's button in its template.
    void OkButtonClicked();
};

// Registers the page with the shared component registry, once.
void RegisterOkPopupPage();

} // namespace Zolt::UI::Controller::Example
