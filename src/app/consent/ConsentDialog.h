#pragma once

#include "app/consent/ConsentData.h"
#include "app/consent/ConsentView.h"
#include "foundation/ui/UserInterface.h"

#include <memory>
#include <string>

namespace app {

// Page "UserConsent": the terms once per consent version. Accepting stores it and closes the page; Exit quits the
// app. The boot goes on whenever the page closes, so neither the back input nor the backdrop closes it.
class ConsentDialog final : public Zolt::UI::Controller::UserInterface {
public:
    static constexpr const char* PageName = "UserConsent";
    static constexpr const char* CurrentConsentVersion = "1.0";
    static constexpr const char* AcceptedKey = "CONSENT_ACCEPTED";
    static constexpr const char* VersionKey = "CONSENT_VERSION";

    engine::Ref<ConsentView> view;
    std::shared_ptr<ConsentData> data;

    static bool IsConsentAccepted();

    void BindData();
    void BindEvents();
    void UnbindEvents();
    void OnAcceptClicked();
    void OnExitClicked();
    void OnPrivacyPolicyClicked();
    void OnTermsOfUseClicked();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string _privacyPolicyUrl;
    std::string _termsOfUseUrl;
    engine::HandlerId acceptListener_ = 0;
    engine::HandlerId exitListener_ = 0;
};

} // namespace app
