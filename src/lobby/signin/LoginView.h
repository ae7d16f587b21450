#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "lobby/signin/NumpadInputResolver.h"

#include <string>

namespace lobby {

// The sign-in page's widgets; every button click becomes a plain event. Any widget may be missing.
class LoginView : public engine::Behaviour {
public:
    engine::Ref<engine::Button> editAvatarButton;
    engine::Ref<engine::Button> mobileLoginButton;
    engine::Ref<engine::Button> guestLoginButton;
    engine::Ref<engine::Button> offlineButton;
    engine::Ref<engine::GameObject> loading;
    engine::Ref<engine::GameObject> mainButtonsPanel;
    // The player card and its editable name.
    engine::Ref<engine::GameObject> playerProfile;
    engine::Ref<engine::InputField> playerName;
    engine::Ref<NumpadInputResolver> mobileNumpadResolver;
    engine::Ref<engine::Button> requestOtpButton;
    engine::Ref<engine::Button> verifyOtpButton;
    engine::Ref<engine::Button> mobileCloseButton;
    engine::Ref<engine::Text> infoText;
    engine::Ref<engine::Text> errorText;
    engine::Ref<engine::Text> phoneDisplayText;
    engine::Ref<engine::Text> otpDisplayText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Button> resendCodeButton;
    engine::Ref<engine::Button> changePhoneNumberButton;

    engine::Event<> OnMobileLoginRequested;
    engine::Event<> OnGuestLoginRequested;
    engine::Event<> OnOfflineRequested;
    engine::Event<> OnEditAvatarRequested;
    engine::Event<> OnMobileOtpRequested;
    engine::Event<> OnMobileVerifyOtpRequested;
    engine::Event<> OnMobileCloseRequested;
    engine::Event<> OnResendCodeRequested;
    engine::Event<> OnChangePhoneNumberRequested;

    void ShowMainButtons(bool show);
    void ShowMobileLogin(bool show);
    // A bold title at twice the size, a line break, the text.
    void SetInfoText(const std::string& title, const std::string& text);
    void SetErrorText(const std::string& text);
    void SetPhoneDisplayText(const std::string& text);
    void SetOtpDisplayText(const std::string& text);
    void SetTimerText(const std::string& text);
    // Shown and interactable, or neither.
    void SetRequestOtpButtonActive(bool on);
    void SetVerifyOtpButtonActive(bool on);
    void SetRequestOtpButtonInteractable(bool on);
    void SetVerifyOtpButtonInteractable(bool on);
    void SetResendCodeEnabled(bool on);
    void SetChangePhoneNumberVisible(bool visible);
    // Resend off, change-number hidden, request and verify buttons off.
    void ResetDisplayState();
    static void SetGroup(engine::CanvasGroup* group, bool show);

    // The card's name ("" without a card or field).
    std::string PlayerNameText() const;

protected:
    void Start() override;
};

} // namespace lobby
