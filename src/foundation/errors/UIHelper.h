#pragma once

#include "foundation/contentloader/ContentLoaderController.h"
#include "foundation/getnamepopup/GetNamePopup.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/ui/UIShowType.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Sorvel::UI {

using Zolt::UI::Controller::UIShowType;

// One-line openers of the app's standard popups: each loads its page, fills it and shows it with `showType`,
// returning at once. A page that cannot be had shows nothing and calls nothing back.
class UIHelper {
public:
    using OkResult = Zolt::UI::Controller::Example::OkPopup::Result;
    using YesNoResult = Zolt::UI::Controller::Example::YesNoPopup::Result;
    using ContentLoaderResult = Zolt::UI::Controller::Example::ContentLoaderController::Result;

    static void ShowOkDialog(std::string title, std::string content, std::function<void(OkResult)> onResult,
                             UIShowType showType = UIShowType::OVER_CURRENT);
    // Empty captions fall back to the popup's own "بله" and "خیر".
    static void ShowYesNoDialog(std::string title, std::string content, std::string yesButtonText,
                                std::string noButtonText, std::function<void(YesNoResult)> onResult,
                                UIShowType showType = UIShowType::OVER_CURRENT);
    // Reports the name entered, or none when the popup was cancelled.
    static void ShowChangeNameDialog(std::string title, std::string content,
                                     std::function<void(std::optional<std::string>)> onResult,
                                     UIShowType showType = UIShowType::OVER_CURRENT);
    // Shows nothing when the page is not the content loader.
    static void ShowContentLoaderPopup(std::string title, std::string content,
                                       std::optional<std::vector<std::string>> dependencies,
                                       std::function<void(ContentLoaderResult)> onResult,
                                       UIShowType showType = UIShowType::OVER_CURRENT);
    static void ShowPublicProfileDialog(std::string userId, UIShowType showType = UIShowType::OVER_CURRENT);
    static void ShowReportUserDialog(std::string userId, std::string matchId,
                                     UIShowType showType = UIShowType::OVER_CURRENT);
};

} // namespace Sorvel::UI
