#pragma once

#include "foundation/dialogs/UIWithResult.h"

#include <optional>
#include <string>

namespace engine {
class InputField;
}

namespace Zolt::UI::Controller::Example {

class MyButton;

// Page "GetNamePopup": asks for a name. Save reports the text typed (possibly empty), cancel reports none.
class GetNamePopup : public UIWithResult<std::optional<std::string>> {
public:
    engine::Ref<engine::InputField> nameInput;
    engine::Ref<MyButton> saveBtn;
    engine::Ref<MyButton> cancelBtn;

    GetNamePopup() : UIWithResult<std::optional<std::string>>(std::nullopt) {}
    void SetResultData(std::optional<std::string> data) override { resultData = std::move(data); }
    void SaveButtonClicked();
    void CancelButtonClicked();
    std::string GetCurrentPlayerName() { return {}; }

protected:
    void Awake() override;
    void OnEnable() override;
};

// Registers the page with the shared component registry, once.
void RegisterGetNamePopupPage();

} // namespace Zolt::UI::Controller::Example
