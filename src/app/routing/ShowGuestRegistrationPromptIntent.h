/*
 * Hands its claimables flag and popup name to the plan builder shared with the rating prompt, so
 * both prompts keep the same order of pages.
 */
#pragma once

#include "app/routing/ShowRatingPromptIntent.h"

namespace Kavo::Navigation::Intents {

// The guest-registration prompt over the match result.
class ShowGuestRegistrationPromptIntent final : public Intent {
public:
    static constexpr const char* IntentId = "show_guest_registration_prompt";
    explicit ShowGuestRegistrationPromptIntent(bool showClaimables) : _showClaimables(showClaimables) {}
    std::string Id() const override { return IntentId; }
    // InitializationGate therefore adds no bootstrap step, and the result can show without waiting
    // for start-up.
    bool RequiresInitialization() const override { return false; }
    RoutePlanPtr ToPlan() const override {
        return detail::PromptAfterResultPlan(_showClaimables, "GuestRegistrationPopup");
    }

private:
    bool _showClaimables;
};

} // namespace Kavo::Navigation::Intents
