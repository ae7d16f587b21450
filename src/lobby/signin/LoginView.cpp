/*
 * Turns button clicks into events and gives the dialog small setters for the page's texts, buttons
 * and panels. Start connects the buttons once; from then on control goes out through the events
 * and comes back through the setters. Widgets are checked for null before use, so a template may
 * leave some out and the matching call simply does nothing.
 */
#include "lobby/signin/LoginView.h"

namespace lobby {

namespace {
// The listener holds the event by reference, so the event must stay in place for as long as the
// button can fire.
void Bind(engine::Button* button, engine::Event<>& event) {
    if (button != nullptr) {
        button->onClick.AddListener([&event] { event.Raise(); });
    }
}
void Write(engine::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->SetText(value);
    }
}
// Switching on also makes the button interactable. A caller that wants it visible but greyed out
// must call the matching Interactable setter afterwards, not before.
void ShowAndEnable(engine::Button* button, bool on) {
    if (button != nullptr) {
        button->GetGameObject()->SetActive(on);
        button->SetInteractable(on);
    }
}
} // namespace

void LoginView::Start() {
    Bind(mobileLoginButton.Get(), OnMobileLoginRequested);
    Bind(guestLoginButton.Get(), OnGuestLoginRequested);
    Bind(offlineButton.Get(), OnOfflineRequested);
    Bind(editAvatarButton.Get(), OnEditAvatarRequested);
    Bind(requestOtpButton.Get(), OnMobileOtpRequested);
    Bind(verifyOtpButton.Get(), OnMobileVerifyOtpRequested);
    Bind(mobileCloseButton.Get(), OnMobileCloseRequested);
    Bind(resendCodeButton.Get(), OnResendCodeRequested);
    Bind(changePhoneNumberButton.Get(), OnChangePhoneNumberRequested);
}

void LoginView::ShowMainButtons(bool show) {
    if (mainButtonsPanel) {
        mainButtonsPanel->SetActive(show);
    }
}

void LoginView::ShowMobileLogin(bool show) {
    // The whole pad object is switched, which hides its keys with it but leaves a pending input
    // waiting.
    if (mobileNumpadResolver) {
        mobileNumpadResolver->GetGameObject()->SetActive(show);
    }
}

void LoginView::SetInfoText(const std::string& title, const std::string& text) {
    Write(infoText.Get(), "<size=2em><b>" + title + "</b></size> <br>" + text);
}

void LoginView::SetErrorText(const std::string& text) { Write(errorText.Get(), text); }
void LoginView::SetPhoneDisplayText(const std::string& text) { Write(phoneDisplayText.Get(), text); }
void LoginView::SetOtpDisplayText(const std::string& text) { Write(otpDisplayText.Get(), text); }
void LoginView::SetTimerText(const std::string& text) { Write(timerText.Get(), text); }

void LoginView::SetRequestOtpButtonActive(bool on) { ShowAndEnable(requestOtpButton.Get(), on); }
void LoginView::SetVerifyOtpButtonActive(bool on) { ShowAndEnable(verifyOtpButton.Get(), on); }

void LoginView::SetRequestOtpButtonInteractable(bool on) {
    if (requestOtpButton) {
        requestOtpButton->SetInteractable(on);
    }
}

void LoginView::SetVerifyOtpButtonInteractable(bool on) {
    if (verifyOtpButton) {
        verifyOtpButton->SetInteractable(on);
    }
}

void LoginView::SetResendCodeEnabled(bool on) { ShowAndEnable(resendCodeButton.Get(), on); }

void LoginView::SetChangePhoneNumberVisible(bool visible) {
    if (changePhoneNumberButton) {
        changePhoneNumberButton->GetGameObject()->SetActive(visible);
    }
}

void LoginView::ResetDisplayState() {
    SetResendCodeEnabled(false);
    SetChangePhoneNumberVisible(false);
    SetRequestOtpButtonActive(false);
    SetVerifyOtpButtonActive(false);
}

// Alpha alone would leave an invisible group that still catches taps, so all three properties
// change together.
void LoginView::SetGroup(engine::CanvasGroup* group, bool show) {
    if (group == nullptr) {
        return;
    }
    group->alpha = show ? 1.0f : 0.0f;
    group->interactable = show;
    group->blocksRaycasts = show;
}

// The name is read from the field itself, so edits made on the card count.
std::string LoginView::PlayerNameText() const { return playerName ? playerName->GetText() : std::string(); }

} // namespace lobby
