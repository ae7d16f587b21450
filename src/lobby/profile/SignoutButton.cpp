/*
 * Asks for confirmation, starts the sign-out and reacts if it fails. The result isn't taken from
 * the call: a failure arrives through APIListener's event, which the button listens to while
 * enabled, and OnSignout then makes the button clickable again.
 */
#include "lobby/profile/SignoutButton.h"

#include "engine/ui/Selectable.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/UIHelper.h"
#include "net/api/APIListener.h"
#include "net/auth/Authenticator.h"

namespace lobby {

namespace {

constexpr const char* ConfirmTitle = "خروج از حساب";
constexpr const char* ConfirmText = "آیا مطمئن هستید که میخواهید از حساب خود خارج شوید؟";
constexpr const char* ConfirmYes = "بله، خارج شو";
constexpr const char* ConfirmNo = "خیر";
constexpr const char* FailedTitle = "خروج";
constexpr const char* FailedText = "خروج ناموفق بود. لطفاً دوباره تلاش کنید.";

using Sorvel::UI::UIHelper;
using Zolt::UI::Controller::UIShowType;

} // namespace

void SignoutButton::OnEnable() {
    MyButton::OnEnable();
    // A handler id of 0 means not subscribed, so a repeated enable can't make one failure show
    // twice.
    if (failed_ == 0) {
        engine::Ref<SignoutButton> self(this);
        failed_ = Tavrin::Network::Api::APIListener::OnSignoutFailed.Subscribe(
            [self](Kavo::Api::ResponseStatus status, const std::string& message) {
                if (self) {
                    self->OnSignout(status, message);
                }
            });
    }
}

void SignoutButton::OnDisable() {
    if (failed_ != 0) {
        Tavrin::Network::Api::APIListener::OnSignoutFailed.Unsubscribe(failed_);
        // Back to 0, or the next OnEnable would skip subscribing.
        failed_ = 0;
    }
    MyButton::OnDisable();
}

void SignoutButton::OnButtonClicked() {
    engine::Ref<SignoutButton> self(this);
    UIHelper::ShowYesNoDialog(
        ConfirmTitle, ConfirmText, ConfirmYes, ConfirmNo,
        [self](UIHelper::YesNoResult result) {
            // The popup may outlast the button, so self is tested before use.
            if (!self || result != UIHelper::YesNoResult::Yes) {
                return;
            }
            // Turned off before SignOut starts, so that a failure reported during that call still
            // leaves the button on.
            self->Button()->SetInteractable(false);
            Tavrin::Network::Auth::Authenticator::SignOut();
        },
        UIShowType::OVER_CURRENT);
}

void SignoutButton::OnSignout(Kavo::Api::ResponseStatus status, const std::string& message) {
    Button()->SetInteractable(true);
    Sorvel::UI::ApiErrorHandler::Handle(status, message, std::nullopt, false, FailedTitle, FailedText,
                                        UIShowType::OVER_CURRENT);
}

} // namespace lobby
