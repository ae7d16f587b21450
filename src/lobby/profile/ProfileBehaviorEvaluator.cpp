/*
 * Writes a short Persian comment on a player from their match statistics. CollectTraits turns
 * counters and rates into weighted sentences, and Evaluate sorts these by weight and joins the
 * strongest ones, up to MaxTraitsInMessage. The weight therefore decides whether a trait is seen
 * at all, not only its position. Without statistics a fixed sentence is returned instead.
 */
#include "lobby/profile/ProfileBehaviorEvaluator.h"

#include "base/Format.h"

#include <algorithm>
#include <utility>

namespace lobby {

namespace {

// Half-spaces are written as zero-width non-joiners (U+200C) where Persian writes them.
constexpr const char* NoStats = "اطلاعات کافی برای ارزیابی موجود نیست.";
constexpr const char* Newcomer = "تازه واردی که راه رو پیدا می\u200cکنه!";
constexpr const char* Tier70 = "استاد بی\u200cرقیب! برده\u200cات حیرت\u200cانگیزه.";
constexpr const char* Tier55 = "بازیکن حرفه\u200cای با کنترل عالی روی میز.";
constexpr const char* Tier40 = "بازیکن متعهدی که مدام پیشرفت می\u200cکنه.";
constexpr const char* Tier25 = "هنوز در حال یادگیری راه\u200cهای میزی.";
constexpr const char* TierLow = "روزهای خوبی در راهه، تمرین رو ادامه بده!";
// The placeholder receives the streak length in CollectTraits.
constexpr const char* WinStreak = "{0} برد پشت سر هم روی فوری!";
constexpr const char* SerialLeaver = "زیاد بازی رو نصفه رها می\u200cکنی — حوصله به خرج بده!";
constexpr const char* FairPlayer = "بازیکن منصفی که تا آخر بازی می\u200cمونه.";
constexpr const char* BlackBallJinx = "مراقب توپ مشکی باش، چند بار اشتباه زدی!";
constexpr const char* Banned = "توجه: چند بار بلاک شدی — رفتار رو جدی بگیر.";
constexpr const char* Reported = "گزارش\u200cهای نامطلوب داری، با احترام بازی کن.";

using Api = Tavrin::Network::Api::UserStats;
// Pairs each skill counter with its sentence through a member pointer, so a new skill only needs a
// new line. The order matters: on a tie the earlier skill wins.
constexpr std::pair<std::int32_t Api::*, const char*> Skills[] = {
    {&Api::skillAiming, "هدف\u200cگیری دقیق"},
    {&Api::skillSpin, "استاد چرخش توپ"},
    {&Api::skillPower, "قدرت ضربه\u200cات فوق\u200cالعاده\u200cست"},
    {&Api::skillPatternPlay, "استراتژیست خفنی"},
    {&Api::skillSafetyPlay, "استاد دفاع و امنیت\u200cبازی"},
    {&Api::skillPocketSelection, "انتخاب جیب\u200cهای هوشمند"},
    {&Api::skillTargetSelection, "انتخاب هدف\u200cهای درست"},
};

} // namespace

std::optional<std::string> ProfileBehaviorEvaluator::GetTopSkill(const Tavrin::Network::Api::UserStats& stats) {
    // Starting at 0 with a strict comparison means that a player whose counters are all 0 has no
    // top skill. With counters 4, 7 and 7 the first 7 is kept.
    std::int32_t best = 0;
    const char* sentence = nullptr;
    for (const auto& [counter, text] : Skills) {
        if (stats.*counter > best) {
            best = stats.*counter;
            sentence = text;
        }
    }
    if (!sentence) {
        return std::nullopt;
    }
    return std::string(sentence);
}

std::vector<ProfileBehaviorEvaluator::Trait>
ProfileBehaviorEvaluator::CollectTraits(const Tavrin::Network::Api::UserStats& stats,
                                        const Tavrin::Network::Api::UserStreaks* streaks) {
    std::vector<Trait> traits;
    const std::int32_t n = stats.matchTotalCount;
    // Both rates fall back to 0 when no match has been played, which avoids a division by zero.
    const float winRate = n > 0 ? static_cast<float>(stats.matchWinCount) / static_cast<float>(n) : 0.f;
    const float leaveRate = n > 0 ? static_cast<float>(stats.matchLeaveCount) / static_cast<float>(n) : 0.f;
    // One or two matches say too little about a win rate, so the newcomer sentence takes the place
    // of the tier. The checks further down still apply to newcomers.
    if (n <= 2) {
        traits.push_back({Weights::Newcomer, Newcomer});
    } else {
        // Tested from the highest threshold down, so the first hit is the best tier reached: 12
        // wins in 20 matches give 0.6, which misses 0.7 and lands in Tier55.
        const char* tier = winRate >= 0.7f    ? Tier70
                           : winRate >= 0.55f ? Tier55
                           : winRate >= 0.4f  ? Tier40
                           : winRate >= 0.25f ? Tier25
                                              : TierLow;
        traits.push_back({Weights::WinRateTier, tier});
    }
    if (streaks && streaks->winStreakCount >= 5) {
        traits.push_back({Weights::WinStreak, base::Format(WinStreak, streaks->winStreakCount)});
    }
    if (stats.matchLeaveCount >= 1 && leaveRate >= 0.3f) {
        traits.push_back({Weights::SerialLeaver, SerialLeaver});
    }
    // Ten matches are required so that a short clean record does not qualify. From 10 to 19
    // matches no leave at all is allowed, since even 1 in 19 is about 0.053.
    if (n >= 10 && leaveRate <= 0.05f) {
        traits.push_back({Weights::FairPlayer, FairPlayer});
    }
    if (auto top = GetTopSkill(stats)) {
        traits.push_back({Weights::TopSkill, *top});
    }
    if (stats.blackBallWrongPocketedCount >= 5) {
        traits.push_back({Weights::BlackBallJinx, BlackBallJinx});
    }
    // A ban takes precedence: a player with both bans and reports gets only the ban sentence.
    if (stats.reportBanCount >= 1) {
        traits.push_back({Weights::Banned, Banned});
    } else if (stats.reportCountAsReported >= 5) {
        traits.push_back({Weights::Reported, Reported});
    }
    return traits;
}

std::string ProfileBehaviorEvaluator::Evaluate(const Tavrin::Network::Api::UserStats* stats,
                                               const Tavrin::Network::Api::UserStreaks* streaks) {
    if (!stats) {
        return NoStats;
    }
    std::vector<Trait> traits = CollectTraits(*stats, streaks);
    // The stable sort keeps traits of equal weight in the order CollectTraits added them, so the
    // same statistics always give the same text.
    std::stable_sort(traits.begin(), traits.end(), [](const Trait& a, const Trait& b) { return a.Weight > b.Weight; });
    std::string text;
    // The list may be shorter than the limit, but it is never empty, because CollectTraits always
    // adds either the newcomer or a tier sentence.
    for (int i = 0; i < MaxTraitsInMessage && i < static_cast<int>(traits.size()); ++i) {
        if (i > 0) {
            text += "<br>";
        }
        text += traits[static_cast<size_t>(i)].Sentence;
    }
    return text;
}

} // namespace lobby
