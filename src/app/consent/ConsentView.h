/*
 * Holds references to the widgets of the consent page, without logic of its own. The fields are
 * public because the registration in ConsentDialog.cpp binds them by member pointer under their
 * names; the dialog reads them through the getters, which hand out plain pointers.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace app {

// The consent page's widgets; any may be missing.
class ConsentView final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> introText;
    engine::Ref<engine::Text> section1TitleText;
    engine::Ref<engine::Text> section1BodyText;
    engine::Ref<engine::Text> section2TitleText;
    engine::Ref<engine::Text> section2BodyText;
    // A GameObject and not a Button, since the dialog only shows or hides it; the click handler is
    // a registered method of the dialog.
    engine::Ref<engine::GameObject> privacyPolicyButton;
    engine::Ref<engine::Text> privacyPolicyLabelText;
    engine::Ref<engine::GameObject> termsOfUseButton;
    engine::Ref<engine::Text> termsOfUseLabelText;
    // These two are Buttons because the dialog adds listeners to their onClick.
    engine::Ref<engine::Button> acceptButton;
    engine::Ref<engine::Button> exitButton;

    // A getter gives null for a widget that is not set, so test the result before use.
    engine::Text* TitleText() const { return titleText.Get(); }
    engine::Text* IntroText() const { return introText.Get(); }
    engine::Text* Section1TitleText() const { return section1TitleText.Get(); }
    engine::Text* Section1BodyText() const { return section1BodyText.Get(); }
    engine::Text* Section2TitleText() const { return section2TitleText.Get(); }
    engine::Text* Section2BodyText() const { return section2BodyText.Get(); }
    engine::GameObject* PrivacyPolicyButton() const { return privacyPolicyButton.Get(); }
    engine::Text* PrivacyPolicyLabelText() const { return privacyPolicyLabelText.Get(); }
    engine::GameObject* TermsOfUseButton() const { return termsOfUseButton.Get(); }
    engine::Text* TermsOfUseLabelText() const { return termsOfUseLabelText.Get(); }
    engine::Button* AcceptButton() const { return acceptButton.Get(); }
    engine::Button* ExitButton() const { return exitButton.Get(); }
};

} // namespace app
