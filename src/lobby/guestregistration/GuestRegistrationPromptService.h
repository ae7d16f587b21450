#pragma once

namespace lobby {

// Whether a signed-in guest is asked to register a mobile number, in the lobby or after a match; at most once in
// three days, counted from when the popup last started.
class GuestRegistrationPromptService {
public:
    static constexpr double CooldownDays = 3.0;
    static constexpr const char* LastPromptKey = "GUEST_REG_LAST_PROMPT_TICKS";

    static void NotifySocialActionUsed() { _socialActionUsed = true; }
    static bool SocialActionUsed() { return _socialActionUsed; }
    static bool IsOnCooldown();
    static bool IsEligibleForLobbyPrompt();
    static bool IsEligibleForPostMatchPrompt();
    static void RecordPromptShown();

    // A fresh process (tests).
    static void Reset() { _socialActionUsed = false; }

private:
    static inline bool _socialActionUsed = false;
};

} // namespace lobby
