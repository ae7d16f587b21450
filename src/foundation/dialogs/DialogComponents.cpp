/*
 * Makes the dialog buttons, the scene button and the three result popups known to the shared
 * component registry. The page components go in first, then each button type with the settings
 * common to MyButton types, then the popups through their own registration functions. The strings
 * given here are the names content has to use, whatever the C++ members are called.
 */
#include "foundation/dialogs/DialogComponents.h"

#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include "foundation/dialogs/SceneButtons.h"
#include "foundation/getnamepopup/GetNamePopup.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/ui/PageComponents.h"

#include <utility>
#include <vector>

namespace Zolt::UI::Controller::Example {
namespace {

// Pairs each UIType with its ToString name by counting from 0 up to and including
// GuestRegistrationPopup. This needs the enumerators to be contiguous and that one to stay last: a
// value added after it would be missing from the names UIToShow accepts.
std::vector<std::pair<std::string, UIType>> PageNames() {
    std::vector<std::pair<std::string, UIType>> names;
    for (int i = 0; i <= static_cast<int>(UIType::GuestRegistrationPopup); ++i) {
        names.emplace_back(std::string(ToString(static_cast<UIType>(i))), static_cast<UIType>(i));
    }
    return names;
}

} // namespace

void RegisterDialogComponents() {
    // The lambda runs while the static is first initialised, so later calls register nothing and a
    // concurrent caller waits for it to finish. If it throws, the next call starts over.
    static const bool once = [] {
        RegisterPageComponents();
        engine::ComponentRegistry& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<MyButton>("MyButton");
            ButtonFields(b);
        }
        {
            auto b = r.Register<ButtonShowUI>("ButtonShowUI");
            ButtonFields(b);
            b.Enum("UIToShow", &ButtonShowUI::UIToShow, PageNames())
                .Enum("UIShowType", &ButtonShowUI::UIShowType,
                      {{"DONT_SHOW_IF_OTHERS_SHOWING", UIShowType::DONT_SHOW_IF_OTHERS_SHOWING},
                       {"REPLACE_CURRENT", UIShowType::REPLACE_CURRENT},
                       {"STACK", UIShowType::STACK},
                       {"SHOW_PREVIOUS", UIShowType::SHOW_PREVIOUS},
                       {"OVER_CURRENT", UIShowType::OVER_CURRENT}});
        }
        {
            auto b = r.Register<ButtonCloseUI>("ButtonCloseUI");
            ButtonFields(b);
        }
        r.Register<GotoSceneAsync>("GotoSceneAsync")
            .Field("sceneName", &GotoSceneAsync::sceneName)
            .Field("useScreenTransition", &GotoSceneAsync::useScreenTransition)
            .Method("LoadSceneAsync", &GotoSceneAsync::LoadSceneAsync)
            .Method("LoadSceneAsyncNotFromCatalogue", &GotoSceneAsync::LoadSceneAsyncNotFromCatalogue);
        RegisterOkPopupPage();
        RegisterYesNoPopupPage();
        RegisterGetNamePopupPage();
        return true;
    }();
    (void)once;
}

} // namespace Zolt::UI::Controller::Example
