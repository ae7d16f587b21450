/*
 * Turns button presses in the three result popups into a result and a close. An accepting handler
 * passes its value to SetResultData and then calls Close; UIWithResult::Close reports the stored
 * value to the bound callback, so the value has to be set first. YesNoPopup also fills in its
 * texts, and GetNamePopup wires its own two buttons.
 */
#include "foundation/dialogs/GetNamePopup.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/dialogs/OkPopup.h"
#include "foundation/dialogs/YesNoPopup.h"

#include "engine/ui/InputField.h"

namespace Zolt::UI::Controller::Example {

void OkPopup::OkButtonClicked() {
    SetResultData(Result::Ok);
    Close();
}

void YesNoPopup::Configure(const std::string& title, const std::string& message, const std::string& yesButtonText,
                           const std::string& noButtonText, std::function<void(Result)> onResult) {
    FullFill(title, message, std::move(onResult));
    SetButtonTexts(yesButtonText, noButtonText);
}

void YesNoPopup::SetButtonTexts(const std::string& yesButtonText, const std::string& noButtonText) {
    if (yesButton) {
        // An empty text becomes the Persian default, here for yes and below for no, so a reused
        // popup does not keep the label of its last use.
        UIExtension::SetText(yesButton.Get(), yesButtonText.empty() ? "بله" : yesButtonText);
    }
    if (noButton) {
        UIExtension::SetText(noButton.Get(), noButtonText.empty() ? "خیر" : noButtonText);
    }
}

// Changes the texts only; unlike Configure, it leaves the result callback alone.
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
    SetResultData(Result::Yes);
    Close();
}

void YesNoPopup::NoButtonClicked() {
    SetResultData(Result::No);
    Close();
}

void GetNamePopup::Awake() {
    UIWithResult::Awake();
    engine::Ref<GetNamePopup> self(this);
    if (saveBtn) {
        saveBtn->AddListener([self] {
            if (self) {
                self->SaveButtonClicked();
            }
        });
    }
    if (cancelBtn) {
        cancelBtn->AddListener([self] {
            if (self) {
                self->CancelButtonClicked();
            }
        });
    }
}

void GetNamePopup::OnEnable() {
    if (nameInput) {
        // Runs on each enable, so a kept popup shown again does not offer the name typed last
        // time.
        nameInput->SetText("");
        nameInput->ActivateInputField();
    }
}

void GetNamePopup::SaveButtonClicked() {
    SetResultData(nameInput ? nameInput->GetText() : std::string());
    Close();
}

// Sets no result, so the caller hears what resultData already holds: the initial value after a
// fresh Show.
void GetNamePopup::CancelButtonClicked() { Close(); }

} // namespace Zolt::UI::Controller::Example
