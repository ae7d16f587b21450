/*
 * Decides from stored preferences whether a rating prompt may follow a match, and updates them as
 * matches and prompts happen. IsEligibleForPrompt both reads and changes the grace count, so it
 * should be asked once per match. It does not start the cooldown; that takes a call to
 * RecordPromptShown.
 */
#include "lobby/rating/RatingPromptService.h"

#include "engine/core/Prefs.h"
#include "lobby/guestregistration/StoredInstant.h"

namespace lobby {

void RatingPromptService::IncrementCompletedMatches() {
    engine::Prefs::SetInt(CompletedMatchesKey, CompletedMatches() + 1);
    engine::Prefs::Save();
}

int RatingPromptService::CompletedMatches() { return engine::Prefs::GetInt(CompletedMatchesKey, 0); }

bool RatingPromptService::HasAlreadyRated() { return engine::Prefs::GetInt(AlreadyRatedKey, 0) == 1; }

bool RatingPromptService::IsOnCooldown() {
    return StoredInstant::IsOnCooldown(LastPromptKey, CooldownDays, StoredInstant::Now());
}

bool RatingPromptService::IsEligibleForPrompt(bool isWinner) {
    // These gates come first, so a loss during the cooldown or before the third completed match
    // leaves the grace count untouched.
    if (HasAlreadyRated() || CompletedMatches() < RequiredCompletedMatches || IsOnCooldown()) {
        return false;
    }
    if (!isWinner) {
        // With WinGraceMatches at 2, the first loss stores 1 and is refused; the second stores 2,
        // passes and has the count cleared below. A win skips this block and clears the count too.
        const int count = engine::Prefs::GetInt(GraceLossCountKey, 0) + 1;
        engine::Prefs::SetInt(GraceLossCountKey, count);
        engine::Prefs::Save();
        if (count < WinGraceMatches) {
            return false;
        }
    }
    ResetGraceCounter();
    return true;
}

void RatingPromptService::RecordPromptShown() { StoredInstant::Write(LastPromptKey, StoredInstant::Now()); }

void RatingPromptService::RecordRated() {
    engine::Prefs::SetInt(AlreadyRatedKey, 1);
    engine::Prefs::Save();
}

void RatingPromptService::ResetGraceCounter() {
    if (engine::Prefs::HasKey(GraceLossCountKey)) {
        engine::Prefs::DeleteKey(GraceLossCountKey);
        engine::Prefs::Save();
    }
}

} // namespace lobby
