/*
 * Decides whether the registration prompt may appear, from the sign-in state, the social-action
 * flag and the stored time of the last prompt.
 */
#include "lobby/guestregistration/GuestRegistrationPromptService.h"

#include "base/StaticResets.h"
#include "lobby/guestregistration/StoredInstant.h"
#include "net/auth/Authenticator.h"

namespace lobby {

namespace {
bool SignedInGuest() {
    const auto user = Tavrin::Network::Auth::Authenticator::User();
    // Nobody signed in counts as no guest, so neither prompt is offered.
    return user && user->IsGuest();
}
} // namespace

bool GuestRegistrationPromptService::IsOnCooldown() {
    return StoredInstant::IsOnCooldown(LastPromptKey, CooldownDays, StoredInstant::Now());
}

bool GuestRegistrationPromptService::IsEligibleForLobbyPrompt() { return SignedInGuest() && !IsOnCooldown(); }

bool GuestRegistrationPromptService::IsEligibleForPostMatchPrompt() {
    // Unlike the lobby check this also needs the flag, which stays set until Reset.
    return SignedInGuest() && _socialActionUsed && !IsOnCooldown();
}

void GuestRegistrationPromptService::RecordPromptShown() { StoredInstant::Write(LastPromptKey, StoredInstant::Now()); }

} // namespace lobby

const bool resetAfterEachTest =
    base::StaticResets::Add("GuestRegistrationPromptService", &lobby::GuestRegistrationPromptService::Reset);
