#pragma once

#include "foundation/dialogs/UIWithResult.h"

#include <functional>
#include <string>

namespace lobby {

enum class GuestRegistrationPopupResult { Register = 0, Later = 1, Close = 2 };

// Page "GuestRegistrationPopup": asks a guest to register a mobile number; register opens the add-mobile page.
class GuestRegistrationPopup final
    : public Zolt::UI::Controller::Example::UIWithResult<GuestRegistrationPopupResult> {
public:
    using Result = GuestRegistrationPopupResult;
    static constexpr const char* PageName = "GuestRegistrationPopup";

    engine::Ref<engine::GameObject> yesButton;
    engine::Ref<engine::GameObject> noButton;

    GuestRegistrationPopup() : UIWithResult<Result>(Result::Close) {}
    void SetResultData(Result data) override { resultData = data; }

    void Configure(const std::string& title, const std::string& message, const std::string& yesButtonText,
                   const std::string& noButtonText, std::function<void(Result)> onResult);
    // Empty captions become "ثبت شماره" and "بعداً".
    void SetButtonTexts(const std::string& yesButtonText, const std::string& noButtonText);
    void YesButtonClicked();
    void NoButtonClicked();

protected:
    // The cooldown starts when the popup starts, whatever the answer.
    void Start() override;
};

// Makes the popup known to page templates (once).
void RegisterGuestRegistrationPopup();

} // namespace lobby
