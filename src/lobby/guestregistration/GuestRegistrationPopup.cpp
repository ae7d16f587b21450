/*
 * Shows a guest the register-or-later question and keeps the answer as the dialog's result. The
 * constructor gives the base Close as the starting result, and both button handlers replace it
 * before they call Close. Starting the popup also records the prompt time, so the service's
 * cooldown runs even if no button is pressed.
 */
#include "lobby/guestregistration/GuestRegistrationPopup.h"

#include "engine/content/ComponentRegistry.h"
#include "foundation/dialogs/UIExtension.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/ui/UIController.h"
#include "lobby/guestregistration/GuestRegistrationPromptService.h"

namespace lobby {

namespace {
const char* const RegisterCaption = "ثبت شماره";
const char* const LaterCaption = "بعداً";
} // namespace

void GuestRegistrationPopup::Start() {
    UIWithResult::Start();
    GuestRegistrationPromptService::RecordPromptShown();
}

void GuestRegistrationPopup::Configure(const std::string& title, const std::string& message,
                                       const std::string& yesButtonText, const std::string& noButtonText,
                                       std::function<void(Result)> onResult) {
    // Texts and callback go to the base dialog; the captions are set separately because they have
    // fallbacks.
    FullFill(title, message, std::move(onResult));
    SetButtonTexts(yesButtonText, noButtonText);
}

void GuestRegistrationPopup::SetButtonTexts(const std::string& yesButtonText, const std::string& noButtonText) {
    using Zolt::UI::Controller::Example::UIExtension;
    // A template may lack either button; the other still gets its caption.
    if (yesButton) {
        UIExtension::SetText(yesButton.Get(), yesButtonText.empty() ? RegisterCaption : yesButtonText);
    }
    if (noButton) {
        UIExtension::SetText(noButton.Get(), noButtonText.empty() ? LaterCaption : noButtonText);
    }
}

void GuestRegistrationPopup::YesButtonClicked() {
    // Stored before Close, so that the dialog closes with Register and not with its starting
    // result.
    SetResultData(Result::Register);
    Zolt::UI::Controller::UIController::ShowDialogAsync("AddMobileToProfile", Zolt::UI::Controller::UIShowType::STACK);
    Close();
}

void GuestRegistrationPopup::NoButtonClicked() {
    SetResultData(Result::Later);
    Close();
}

void RegisterGuestRegistrationPopup() {
    // The lambda runs when the static is first initialised, so later calls register nothing.
    static const bool once = [] {
        auto b = engine::ComponentRegistry::Shared().Register<GuestRegistrationPopup>("GuestRegistrationPopup");
        Zolt::UI::Controller::PageFields(b);
        // Templates find members by these strings; renaming a member must leave its string alone.
        b.Field("titleText", &GuestRegistrationPopup::titleText)
            .Field("messageText", &GuestRegistrationPopup::messageText)
            .Field("yesButton", &GuestRegistrationPopup::yesButton)
            .Field("noButton", &GuestRegistrationPopup::noButton)
            .Method("YesButtonClicked", &GuestRegistrationPopup::YesButtonClicked)
            .Method("NoButtonClicked", &GuestRegistrationPopup::NoButtonClicked);
        return true;
    }();
    (void)once;
}

} // namespace lobby
