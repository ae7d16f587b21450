#pragma once

#include "foundation/dialogs/UIWithResult.h"

#include <string>

namespace Zolt::UI::Controller::Example {

enum class YesNoPopupResult { Yes = 0, No = 1, Close = 2 };

// Page "YesNoPopup": a title, a message and two captioned buttons.
class YesNoPopup : public UIWithResult<YesNoPopupResult> {
public:
    using Result = YesNoPopupResult;

    engine::Ref<engine::GameObject> yesButton;
    engine::Ref<engine::GameObject> noButton;

    YesNoPopup() : UIWithResult<YesNoPopupResult>(Result::Close) {}
    void SetResultData(Result data) override { resultData = data; }

    void Configure(const std::string& title, const std::string& message, const std::string& yesButtonText,
                   const std::string& noButtonText, std::function<void(Result)> onResult);
    // Empty captions become "بله" and "خیر".
    void SetButtonTexts(const std::string& yesButtonText, const std::string& noButtonText);
    // Title, message and captions, leaving the result callback as it is.
    void SetPopupContent(const std::string& title, const std::string& message, const std::string& yesButtonText,
                         const std::string& noButtonText);
    void YesButtonClicked();
    void NoButtonClicked();
};

// Registers the page with the shared component registry, once.
void RegisterYesNoPopupPage();

} // namespace Zolt::UI::Controller::Example
