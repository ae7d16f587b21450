#pragma once

#include "foundation/ui/PageModel.h"

#include <string>

namespace app {

// The consent page's texts; the template may override any of them. Empty link addresses hide their buttons.
class ConsentData : public Zolt::UI::Controller::PageModel<ConsentData> {
public:
    ConsentData();

    std::string title;
    std::string intro;
    std::string section1Title;
    std::string section1Body;
    std::string section2Title;
    std::string section2Body;
    std::string privacyPolicyUrl;
    std::string privacyPolicyLabel;
    std::string termsOfUseUrl;
    std::string termsOfUseLabel;
    // Data only: the buttons show the template's captions.
    std::string acceptButtonText;
    std::string exitButtonText;

    ConsentData Load() override { return *this; }
};

} // namespace app
