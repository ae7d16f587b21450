/*
 * Fills a yes/no dialog and turns its buttons into a result. Configure takes the texts and the
 * callback, SetPopupContent changes the texts alone, and both end in SetButtonTexts. A click
 * stores its answer in the page's result data and then closes the page.
 */
#include "foundation/yesnopopup/YesNoPopup.h"


namespace Zolt::UI::Controller::Example {

void YesNoPopup::Configure(const std::string& title, const std::string& message, const std::string& yesButtonText,
                           const std::string& noButtonText, std::function<void(Result)> onResult) {
    FullFill(title, message, std::move(onResult));
    SetButtonTexts(yesButtonText, noButtonText);
}

void YesNoPopup::SetButtonTexts(const std::string& yesButtonText, const std::string& noButtonText) {
    // Either button may be unassigned; its caption is then skipped.
    if (yesButton) {
        UIExtension::SetText(yesButton.Get(), yesButtonText.empty() ? "بله" : yesButtonText);
    }
    if (noButton) {
        UIExtension::SetText(noButton.Get(), noButtonText.empty() ? "خیر" : noButtonText);
    }
}

void YesNoPopup::SetPopupContent(const std::string& title, const std::string& message,
                                 const std::string& yesButtonText, const std::string& noButtonText) {
    if (titleText) {
        UIExtension::SetText(titleText.Get(), title);
    }
    if (messageText) {
        UIExtension::SetText(messageText.Get(), message);
    }
    SetButtonTexts(yesButtonText, noButtonText);
}

void YesNoPopup::YesButtonClicked() {
    // Stored before Close, so the answer is already in place when the page closes.
    SetResultData(Result::Yes);
    Close();
}

void YesNoPopup::NoButtonClicked() {
    SetResultData(Result::No);
    Close();
}

void RegisterYesNoPopupPage() {
    // The static's initialiser runs on the first call only, so later calls register nothing again.
    static const bool once = [] {
        RegisterPageComponents();
        auto b = engine::ComponentRegistry::Shared().Register<YesNoPopup>("YesNoPopup");
        ResultPageFields(b);
        b.Field("yesButton", &YesNoPopup::yesButton)
            .Field("noButton", &YesNoPopup::noButton)
            .Method("YesButtonClicked", &YesNoPopup::YesButtonClicked)
            .Method("NoButtonClicked", &YesNoPopup::NoButtonClicked);
        return true;
    }();
    (void)once;
}

} // namespace Zolt::UI::Controller::Example
