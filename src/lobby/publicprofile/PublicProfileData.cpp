/*
 * Turns a server profile into the values the public-profile page shows. Load empties the model and
 * takes the catalogue size from the stored inventory settings; Populate then copies the profile in
 * and derives win rate, skill levels, behaviour sentence and collection share. Load has to come
 * first, because Populate divides by totalSkins without setting it. The static helpers keep no
 * state and work from their arguments alone.
 */
#include "lobby/publicprofile/PublicProfileData.h"

#include "foundation/storage/LocalDBSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace lobby {

namespace {

constexpr const char* NoSkills = "اطلاعات بازیکن در دسترس نیست.";
constexpr const char* AimAndPattern = "بازیکن حرفه\u200cای با هدف\u200cگیری و بازی\u200cسازی قوی.";
constexpr const char* Aim = "هدف\u200cگیری دقیق، بازیکنی قابل اعتماد.";
constexpr const char* Safety = "بازیکن تدافعی با بازی\u200cهای امن.";
constexpr const char* Pattern = "بازی\u200cسازی خوب، پتانسیل رشد بالا.";
constexpr const char* Streak = "بازیکن با streak برنده بالا.";
constexpr const char* Growing = "بازیکن در حال پیشرفت.";

// A whole decimal number with optional blanks around it and an optional sign; 0 when the text is not one.
int ReadWholeNumber(const std::string& text) {
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) {
        return 0;
    }
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over
    // before the call.
    if (*first == '+') {
        ++first;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // The parse must end exactly at the last non-blank character: " 12 " gives 12, "12a" stops
    // early and gives 0, and a number too large for int sets ec and gives 0 as well.
    return ec == std::errc() && end == last ? value : 0;
}

} // namespace

PublicProfileData PublicProfileData::Load() {
    playerId.clear();
    playerName.clear();
    username.clear();
    level = 0;
    isVIP = false;
    avatarKey.clear();
    frameKey.clear();
    cueKey.clear();
    gamesPlayed = wins = streaks = 0;
    winRate = 0;
    skills.reset();
    behaviorMessage.clear();
    collectionProgress = 0;
    unlockedSkins = 0;
    // Without stored settings totalSkins is not written here. A total of 0 makes Populate report a
    // progress of 0.
    if (auto inventory = foundation::LocalDB::Queries::Settings::GetInventorySettings()) {
        totalSkins = static_cast<int>(inventory->cue.size() + inventory->avatar.size() + inventory->frame.size());
    }
    return *this;
}

GameSockets::PoolSkillProfile PublicProfileData::SkillsFrom(const Tavrin::Network::Api::UserStats& stats) {
    using S = Tavrin::Network::Api::UserStats;
    using P = GameSockets::PoolSkillProfile;
    // Member pointers tie each counter to its level, so both loops below walk the same list. A new
    // skill needs a row here, or it is neither compared nor filled.
    constexpr std::pair<std::int32_t S::*, float P::*> fields[] = {
        {&S::skillTargetSelection, &P::skillTargetSelection},
        {&S::skillPocketSelection, &P::skillPocketSelection},
        {&S::skillAiming, &P::skillAiming},
        {&S::skillSpin, &P::skillSpin},
        {&S::skillPower, &P::skillPower},
        {&S::skillPatternPlay, &P::skillPatternPlay},
        {&S::skillSafetyPlay, &P::skillSafetyPlay},
        {&S::skillBankShot, &P::skillBankShot},
        {&S::skillKickShot, &P::skillKickShot},
        {&S::skillComboShot, &P::skillComboShot},
    };
    // The counters are open-ended tallies: measured against the strongest one, the bars keep their proportions
    // instead of all reading full from a count of 1.
    std::int32_t strongest = 0;
    for (const auto& [counter, skill] : fields) {
        strongest = std::max(strongest, stats.*counter);
    }
    P out;
    for (const auto& [counter, skill] : fields) {
        // With a strongest counter of 40, a counter of 10 becomes 0.25 and the strongest itself 1.
        // When no counter is above 0 the test avoids a division by zero and the levels are 0.
        const float level = strongest > 0 ? static_cast<float>(stats.*counter) / static_cast<float>(strongest) : 0.f;
        out.*skill = std::clamp(level, 0.f, 1.f);
    }
    return out;
}

void PublicProfileData::Populate(const Tavrin::Network::Api::PublicUserProfile* profile) {
    if (!profile) {
        return;
    }
    playerId = profile->id;
    playerName = profile->name;
    username = profile->username;
    avatarKey = profile->avatar;
    frameKey = profile->frame;
    cueKey = profile->cue;
    isVIP = profile->isVip;
    if (profile->stats) {
        gamesPlayed = profile->stats->matchTotalCount;
        wins = profile->stats->matchWinCount;
        // A percentage: 30 wins in 40 games give 75.
        winRate = gamesPlayed <= 0 ? 0.f : static_cast<float>(wins) / static_cast<float>(gamesPlayed) * 100.f;
        skills = SkillsFrom(*profile->stats);
        level = profile->stats->level;
    } else {
        skills.reset();
    }
    streaks = profile->streaks ? profile->streaks->bestWinStreakCount : 0;
    // Has to follow the skills assignment above, since the sentence is chosen from the levels just
    // computed.
    behaviorMessage = EvaluateBehavior(skills ? &*skills : nullptr, profile->streaks ? &*profile->streaks : nullptr);
    unlockedSkins = ReadWholeNumber(profile->itemsCount);
    // 45 unlocked of 180 give 25. A count that could not be read arrives as 0 and ends as 0 too.
    collectionProgress = unlockedSkins > 0 && totalSkins > 0
                             ? static_cast<float>(unlockedSkins) / static_cast<float>(totalSkins) * 100.f
                             : 0.f;
}

std::string PublicProfileData::EvaluateBehavior(const GameSockets::PoolSkillProfile* skills,
                                                const Tavrin::Network::Api::UserStreaks* streaks) {
    if (!skills) {
        return NoSkills;
    }
    // The order decides, because the conditions overlap: aiming 0.9 with pattern play 0.85 would
    // also pass the next test. Aiming 0.75 with pattern play 1 misses this one and gets the aiming
    // sentence.
    if (skills->skillAiming >= 0.8f && skills->skillPatternPlay >= 0.8f) {
        return AimAndPattern;
    }
    if (skills->skillAiming >= 0.7f) {
        return Aim;
    }
    if (skills->skillSafetyPlay >= 0.7f) {
        return Safety;
    }
    if (skills->skillPatternPlay >= 0.6f) {
        return Pattern;
    }
    // Reached only when no skill rule applied, so a streak of 3 or more never replaces a skill
    // sentence.
    if (streaks && streaks->bestWinStreakCount >= 3) {
        return Streak;
    }
    return Growing;
}

} // namespace lobby
