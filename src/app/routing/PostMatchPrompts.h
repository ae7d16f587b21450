#pragma once

#include <functional>

namespace Kavo::Navigation::Intents {

// The two prompts' eligibility as the post-match resolver asks it, installed by the prompt services when they
// start (the guest-registration prompt's IsEligibleForPostMatchPrompt, the rating prompt's IsEligibleForPrompt
// with the stored last match's result). A check not installed is never due.
struct PostMatchPrompts {
    static inline std::function<bool()> guestRegistrationDue;
    // Asked at most once per resolution: after a loss it counts the loss.
    static inline std::function<bool()> ratingDue;

    static bool GuestRegistrationDue() { return guestRegistrationDue && guestRegistrationDue(); }
    static bool RatingDue() { return ratingDue && ratingDue(); }
    static void Reset() {
        guestRegistrationDue = nullptr;
        ratingDue = nullptr;
    }
};

} // namespace Kavo::Navigation::Intents
