#pragma once

namespace lobby {

// Whether the store rating is asked for after a match: never once rated, after 3 completed matches, 2 days
// between prompts, and after a loss only at the second loss held back since the last allowed prompt.
class RatingPromptService {
public:
    static constexpr int RequiredCompletedMatches = 3;
    static constexpr double CooldownDays = 2.0;
    static constexpr int WinGraceMatches = 2;
    static constexpr const char* CompletedMatchesKey = "RATING_COMPLETED_MATCHES";
    static constexpr const char* AlreadyRatedKey = "RATING_ALREADY_RATED";
    static constexpr const char* LastPromptKey = "RATING_LAST_PROMPT_TICKS";
    static constexpr const char* GraceLossCountKey = "RATING_GRACE_LOSS_COUNT";

    static void IncrementCompletedMatches();
    static int CompletedMatches();
    static bool HasAlreadyRated();
    static bool IsOnCooldown();
    // Writes the grace count.
    static bool IsEligibleForPrompt(bool isWinner);
    static void RecordPromptShown();
    static void RecordRated();
    static void ResetGraceCounter();
};

} // namespace lobby
