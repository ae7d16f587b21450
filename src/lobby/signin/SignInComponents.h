/*
 * Declares the sign-in registration and holds the one list that ties template field names to the
 * members of the sign-in view.
 */
#pragma once

#include "engine/content/ComponentRegistry.h"
#include "lobby/signin/LoginView.h"

namespace lobby {

// The digit pad and the sign-in view, for page templates (once; both mobile pages call it).
void RegisterSignInComponents();

// The widget fields of a view on the sign-in contract.
template <class V>
engine::ComponentTypeBuilder<V> RegisterViewFields(engine::ComponentTypeBuilder<V> b) {
    // The member pointers name LoginView, so V has to be LoginView or a class derived from it.
    // Each string is the key a page template uses, so renaming one means changing the templates
    // too, while a C++ member can be renamed here alone.
    b.Field("editAvatarButton", &LoginView::editAvatarButton)
        .Field("mobileLoginButton", &LoginView::mobileLoginButton)
        .Field("guestLoginButton", &LoginView::guestLoginButton)
        .Field("offlineButton", &LoginView::offlineButton)
        .Field("loading", &LoginView::loading)
        .Field("mainButtonsPanel", &LoginView::mainButtonsPanel)
        .Field("playerProfile", &LoginView::playerProfile)
        .Field("playerName", &LoginView::playerName)
        .Field("mobileNumpadResolver", &LoginView::mobileNumpadResolver)
        .Field("requestOtpButton", &LoginView::requestOtpButton)
        .Field("verifyOtpButton", &LoginView::verifyOtpButton)
        .Field("mobileCloseButton", &LoginView::mobileCloseButton)
        .Field("infoText", &LoginView::infoText)
        .Field("errorText", &LoginView::errorText)
        .Field("phoneDisplayText", &LoginView::phoneDisplayText)
        .Field("otpDisplayText", &LoginView::otpDisplayText)
        .Field("timerText", &LoginView::timerText)
        .Field("resendCodeButton", &LoginView::resendCodeButton)
        .Field("changePhoneNumberButton", &LoginView::changePhoneNumberButton);
    // Handing the builder back lets a derived view chain its own fields after these.
    return b;
}

} // namespace lobby
