/*
 * Drives a button whose look follows the phase of the shared offer cycle held in static state by
 * SpecialOfferData. Enabling and the timed Update both go through RefreshState, which evaluates
 * the cycle first and then redraws from the result. A click opens the offer while it is active and
 * otherwise shows a popup with the wait. Signing out wipes the cycle, so the next refresh starts a
 * new one.
 */
#include "economy/specialoffer/SpecialOfferButton.h"

#include "base/Format.h"
#include "economy/specialoffer/SpecialOfferData.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/ui/UIController.h"
#include "foundation/util/Utility.h"
#include "net/auth/Authenticator.h"

namespace economy {

namespace {
constexpr const char* ButtonLabel = "<size=1.8em><b>پیشنهاد ویژه </b></size>\nمدت محدود، همین حالا!";
constexpr const char* BadgeFormat = "<size=1.5em>{0}%</size><br>تخفیف";
constexpr const char* PopupTitle = "پیشنهاد ویژه";
constexpr const char* NextOffer = "مانده تا پیشنهاد بعدی";
using Tavrin::Network::Auth::Authenticator;
} // namespace

void SpecialOfferButton::OnEnable() {
    MyButton::OnEnable();
    // The handler captures this, so the subscription must end in OnDisable; the id kept here is
    // what Unsubscribe needs.
    signedOut_ = Authenticator::OnUserSignedOut.Subscribe([this] { OnSignedOut(); });
    RefreshState();
}

void SpecialOfferButton::OnDisable() {
    Authenticator::OnUserSignedOut.Unsubscribe(signedOut_);
    signedOut_ = 0;
    MyButton::OnDisable();
}

void SpecialOfferButton::Update() {
    const float now = engine::Time::UnscaledTime();
    // Unscaled time keeps the refresh going when game time is slowed or paused. With now at 12.3
    // the next refresh comes at the first frame from 13.3 on.
    if (now >= _nextRefreshTime) {
        _nextRefreshTime = now + 1.0f;
        RefreshState();
    }
}

void SpecialOfferButton::RefreshState() {
    // IsOfferActive evaluates the cycle just once, so without this call the button would not
    // notice the change from active to cooldown while it is on screen.
    SpecialOfferData::EvaluateCycle();
    UpdateUI();
}

void SpecialOfferButton::UpdateUI() {
    const bool active = SpecialOfferData::IsOfferActive();
    SetText(ButtonLabel);
    if (_discountCtaObject) {
        _discountCtaObject->SetActive(active);
    }
    if (_discountCtaText && active) {
        _discountCtaText->SetText(base::Format(BadgeFormat, SpecialOfferData::DiscountPercent()));
    }
    if (_dimTarget) {
        _dimTarget->color = active ? engine::Color(1, 1, 1, 1) : _cooldownDimColor;
    }
    if (_timerText) {
        // The timer text belongs to the cooldown alone, where GetRemainingTime counts to the end
        // of the whole cycle, which is when the next offer begins.
        _timerText->GetGameObject()->SetActive(!active);
        if (!active) {
            _timerText->SetText(foundation::Utility::FormatCountdown(SpecialOfferData::GetRemainingTime(), NextOffer));
        }
    }
    if (_cooldownStateObject) {
        _cooldownStateObject->SetActive(!active);
    }
    if (_availableStateObject) {
        _availableStateObject->SetActive(active);
    }
}

void SpecialOfferButton::OnButtonClicked() {
    // This reads the phase of the last evaluation and does not evaluate again, so the click agrees
    // with what the button shows.
    if (SpecialOfferData::IsOfferActive()) {
        Zolt::UI::Controller::UIController::ShowDialogAsync("SpecialOffer",
                                                             Zolt::UI::Controller::UIShowType::OVER_CURRENT);
    } else {
        ShowCooldownPopup();
    }
}

void SpecialOfferButton::ShowCooldownPopup() {
    Sorvel::UI::UIHelper::ShowOkDialog(PopupTitle,
                                       foundation::Utility::FormatCountdown(SpecialOfferData::GetRemainingTime(), NextOffer),
                                       nullptr, Zolt::UI::Controller::UIShowType::OVER_CURRENT);
}

void SpecialOfferButton::OnSignedOut() { SpecialOfferData::ClearCycle(); }

void RegisterSpecialOfferButton() {
    // The static initializer runs on the first call only; later calls find it done and register
    // nothing twice.
    static const bool once = [] {
        Zolt::UI::Controller::Example::RegisterDialogComponents();
        auto b = engine::ComponentRegistry::Shared().Register<SpecialOfferButton>("SpecialOfferButton");
        Zolt::UI::Controller::Example::ButtonFields(b);
        b.Field("_discountCtaObject", &SpecialOfferButton::_discountCtaObject)
            .Field("_discountCtaText", &SpecialOfferButton::_discountCtaText)
            .Field("_timerText", &SpecialOfferButton::_timerText)
            .Field("_cooldownStateObject", &SpecialOfferButton::_cooldownStateObject)
            .Field("_availableStateObject", &SpecialOfferButton::_availableStateObject)
            .Field("_dimTarget", &SpecialOfferButton::_dimTarget)
            .Field("_cooldownDimColor", &SpecialOfferButton::_cooldownDimColor);
        return true;
    }();
    (void)once;
}

} // namespace economy
