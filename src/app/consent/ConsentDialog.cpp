/*
 * Shows the consent texts and stores the user's answer in the preferences. Enabling the page
 * reloads its data, writes the texts into the view and connects Accept and Exit; disabling it
 * disconnects them. Accept stores a flag together with the consent version and closes the page,
 * while Exit quits the app. A static initializer at the end registers the dialog and its view by
 * name.
 */
#include "app/consent/ConsentDialog.h"

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/platform/PlatformShell.h"
#include "foundation/ui/PageComponents.h"

namespace app {

namespace {
void SetText(engine::Text* widget, const std::string& text) {
    if (widget != nullptr) {
        widget->SetText(text);
    }
}

void OpenAddress(const std::string& url) {
    if (!url.empty()) {
        engine::PlatformShell::Current().OpenUrl(url);
    }
}
} // namespace

bool ConsentDialog::IsConsentAccepted() {
    // Both must match: once CurrentConsentVersion changes, a stored "1.0" no longer counts,
    // whatever the flag says.
    return engine::Prefs::GetInt(AcceptedKey, 0) == 1 && engine::Prefs::GetString(VersionKey, "") == CurrentConsentVersion;
}

void ConsentDialog::Awake() {
    UserInterface::Awake();
    enableEscape = false;
    if (!view) {
        view = GetComponent<ConsentView>();
    }
}

void ConsentDialog::OnEnable() {
    // Data set before enabling is kept and reloaded in place, so other holders of the shared
    // pointer see the new texts.
    if (!data) {
        data = std::make_shared<ConsentData>();
    }
    *data = data->Load();
    BindData();
    BindEvents();
}

void ConsentDialog::OnDisable() { UnbindEvents(); }

void ConsentDialog::BindData() {
    if (!view || !data) {
        return;
    }
    SetText(view->TitleText(), data->title);
    SetText(view->IntroText(), data->intro);
    SetText(view->Section1TitleText(), data->section1Title);
    SetText(view->Section1BodyText(), data->section1Body);
    SetText(view->Section2TitleText(), data->section2Title);
    SetText(view->Section2BodyText(), data->section2Body);
    // The link handlers open these copies and do not look at data, so a changed address takes
    // effect at the next BindData.
    _privacyPolicyUrl = data->privacyPolicyUrl;
    _termsOfUseUrl = data->termsOfUseUrl;
    if (engine::GameObject* b = view->PrivacyPolicyButton()) {
        b->SetActive(!_privacyPolicyUrl.empty());
    }
    if (engine::GameObject* b = view->TermsOfUseButton()) {
        b->SetActive(!_termsOfUseUrl.empty());
    }
    // An empty label keeps the caption the widget already has, unlike the texts above, which are
    // written even when empty.
    if (!data->privacyPolicyLabel.empty()) {
        SetText(view->PrivacyPolicyLabelText(), data->privacyPolicyLabel);
    }
    if (!data->termsOfUseLabel.empty()) {
        SetText(view->TermsOfUseLabelText(), data->termsOfUseLabel);
    }
}

void ConsentDialog::BindEvents() {
    // Drops earlier listeners first, so that a second call does not make one click run a handler
    // twice.
    UnbindEvents();
    if (!view) {
        return;
    }
    if (engine::Button* accept = view->AcceptButton()) {
        acceptListener_ = accept->onClick.AddListener([this] { OnAcceptClicked(); });
    }
    if (engine::Button* exit = view->ExitButton()) {
        exitListener_ = exit->onClick.AddListener([this] { OnExitClicked(); });
    }
}

void ConsentDialog::UnbindEvents() {
    if (view && acceptListener_ != 0) {
        if (engine::Button* accept = view->AcceptButton()) {
            accept->onClick.RemoveListener(acceptListener_);
        }
    }
    if (view && exitListener_ != 0) {
        if (engine::Button* exit = view->ExitButton()) {
            exit->onClick.RemoveListener(exitListener_);
        }
    }
    // Zero stands for no listener, so after this a repeated call removes nothing.
    acceptListener_ = 0;
    exitListener_ = 0;
}

void ConsentDialog::OnAcceptClicked() {
    engine::Prefs::SetInt(AcceptedKey, 1);
    engine::Prefs::SetString(VersionKey, CurrentConsentVersion);
    // A failed write is only logged; the page closes all the same, since the boot waits for that.
    if (!engine::Prefs::Save()) {
        engine::Log::Error("[ConsentDialog] the consent could not be written to disk");
    }
    Close();
}

// Writes no preference, so IsConsentAccepted answers as before at the next start.
void ConsentDialog::OnExitClicked() {
    engine::Log::Info("[ConsentDialog] consent declined: quitting");
    engine::PlatformShell::Current().Quit();
}

void ConsentDialog::OnPrivacyPolicyClicked() { OpenAddress(_privacyPolicyUrl); }

void ConsentDialog::OnTermsOfUseClicked() { OpenAddress(_termsOfUseUrl); }

namespace {
// The lambda is there for its side effect during static initialization; the bool only gives it a
// place to run.
const bool registered = [] {
    engine::ComponentRegistry& r = engine::ComponentRegistry::Shared();
    {
        auto b = r.Register<ConsentDialog>("ConsentDialog");
        Zolt::UI::Controller::PageFields(b);
        // BindEvents adds no listeners for the two links; their handlers are offered by name here.
        b.Field("view", &ConsentDialog::view)
            .Method("OnPrivacyPolicyClicked", &ConsentDialog::OnPrivacyPolicyClicked)
            .Method("OnTermsOfUseClicked", &ConsentDialog::OnTermsOfUseClicked);
    }
    {
        auto b = r.Register<ConsentView>("ConsentView");
        b.Field("titleText", &ConsentView::titleText)
            .Field("introText", &ConsentView::introText)
            .Field("section1TitleText", &ConsentView::section1TitleText)
            .Field("section1BodyText", &ConsentView::section1BodyText)
            .Field("section2TitleText", &ConsentView::section2TitleText)
            .Field("section2BodyText", &ConsentView::section2BodyText)
            .Field("privacyPolicyButton", &ConsentView::privacyPolicyButton)
            .Field("privacyPolicyLabelText", &ConsentView::privacyPolicyLabelText)
            .Field("termsOfUseButton", &ConsentView::termsOfUseButton)
            .Field("termsOfUseLabelText", &ConsentView::termsOfUseLabelText)
            .Field("acceptButton", &ConsentView::acceptButton)
            .Field("exitButton", &ConsentView::exitButton);
    }
    return true;
}();
} // namespace

} // namespace app
