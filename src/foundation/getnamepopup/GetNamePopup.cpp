/*
 * Runs a name prompt: Awake connects the two buttons, and OnEnable empties the text field and
 * focuses it each time it runs. Both button handlers end in Close; only the save handler sets a
 * result, and it does so before closing.
 */
#include "foundation/getnamepopup/GetNamePopup.h"

#include "engine/ui/InputField.h"
#include "foundation/dialogs/MyButton.h"

namespace Zolt::UI::Controller::Example {

void GetNamePopup::Awake() {
    UIWithResult::Awake();
    // The listeners capture this Ref and test it on each click, so a click does nothing once it
    // tests false.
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
        nameInput->SetText("");
        nameInput->ActivateInputField();
    }
}

void GetNamePopup::SaveButtonClicked() {
    // Without an input field the result is an empty string, which is still a value and so differs
    // from the initial nullopt.
    SetResultData(nameInput ? nameInput->GetText() : std::string());
    Close();
}

void GetNamePopup::CancelButtonClicked() { Close(); }

void RegisterGetNamePopupPage() {
    // The initialiser of a static local runs once, so later calls register nothing.
    static const bool once = [] {
        RegisterPageComponents();
        auto b = engine::ComponentRegistry::Shared().Register<GetNamePopup>("GetNamePopup");
        ResultPageFields(b);
        b.Field("nameInput", &GetNamePopup::nameInput)
            .Field("saveBtn", &GetNamePopup::saveBtn)
            .Field("cancelBtn", &GetNamePopup::cancelBtn);
        return true;
    }();
    (void)once;
}

} // namespace Zolt::UI::Controller::Example
