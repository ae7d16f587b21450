/*
 * Checks which sentences describe a player, first on the own profile and then on the public one.
 * The own description ranks the traits that apply and joins the leading ones with "<br>"; the
 * expected texts here hold two at the most. The public one walks a fixed list of rules and gives a
 * single sentence. Both are driven by tables of cases, with the counts chosen to sit on or near a
 * boundary.
 */
#include "lobby/profile/ProfileBehaviorEvaluator.h"
#include "lobby/publicprofile/PublicProfileData.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using lobby::ProfileBehaviorEvaluator;
using lobby::PublicProfileData;
using Tavrin::Network::Api::UserStats;
using Tavrin::Network::Api::UserStreaks;

// The sentences as shipped, half-spaces as U+200C.
const std::string ZWNJ = "\u200c";
// ZWNJ has to stay defined above these sentences: strings at namespace scope in one file are
// initialised in order of definition, and a sentence built earlier would read a string that does
// not exist yet.
const std::string Newcomer = "تازه واردی که راه رو پیدا می" + ZWNJ + "کنه!";
const std::string Tier70 = "استاد بی" + ZWNJ + "رقیب! برده" + ZWNJ + "ات حیرت" + ZWNJ + "انگیزه.";
const std::string Tier55 = "بازیکن حرفه" + ZWNJ + "ای با کنترل عالی روی میز.";
const std::string Tier40 = "بازیکن متعهدی که مدام پیشرفت می" + ZWNJ + "کنه.";
const std::string Tier25 = "هنوز در حال یادگیری راه" + ZWNJ + "های میزی.";
const std::string TierLow = "روزهای خوبی در راهه، تمرین رو ادامه بده!";
const std::string Leaver = "زیاد بازی رو نصفه رها می" + ZWNJ + "کنی \u2014 حوصله به خرج بده!";
const std::string Fair = "بازیکن منصفی که تا آخر بازی می" + ZWNJ + "مونه.";
const std::string Jinx = "مراقب توپ مشکی باش، چند بار اشتباه زدی!";
const std::string Banned = "توجه: چند بار بلاک شدی \u2014 رفتار رو جدی بگیر.";
const std::string Reported = "گزارش" + ZWNJ + "های نامطلوب داری، با احترام بازی کن.";
const std::string Aiming = "هدف" + ZWNJ + "گیری دقیق";
const std::string Spin = "استاد چرخش توپ";
const std::string Power = "قدرت ضربه" + ZWNJ + "ات فوق" + ZWNJ + "العاده" + ZWNJ + "ست";
const std::string Pattern = "استراتژیست خفنی";
const std::string Safety = "استاد دفاع و امنیت" + ZWNJ + "بازی";
const std::string Pocket = "انتخاب جیب" + ZWNJ + "های هوشمند";
const std::string Target = "انتخاب هدف" + ZWNJ + "های درست";

UserStats Stats(int games, int wins, int leaves = 0) {
    UserStats s;
    s.matchTotalCount = games;
    s.matchWinCount = wins;
    s.matchLeaveCount = leaves;
    return s;
}

// The order of the sentences matters as much as their choice. With 10 games, 8 wins and a streak
// of 6, the 0.8 win rate and the absence of leaves would also earn Tier70 and Fair, as the next
// case shows, but the streak and the skill rank higher and fill both places.
TEST(ProfileBehaviorTest, OwnDescriptionsFollowTheWeightedTraits) {
    struct Case {
        const char* name;
        UserStats stats;
        std::optional<UserStreaks> streaks;
        std::string expected;
    };
    UserStreaks streak6;
    streak6.winStreakCount = 6;
    UserStreaks streak4;
    streak4.winStreakCount = 4;
    // Takes the stats by value, so each case changes its own copy and the table entries stay
    // independent of each other.
    auto with = [](UserStats s, auto&& change) {
        change(s);
        return s;
    };
    // Tiers include their lower bound: 11 of 20 is exactly 0.55, 4 of 10 exactly 0.4 and 1 of 4
    // exactly 0.25, while 1 of 5 is 0.2 and falls to TierLow. Leave rates of 0.15, 0.1 and 0.2
    // earn neither Leaver nor Fair, so those tiers stand alone. Two games still mean a newcomer
    // even when both are won; three games already get a tier.
    const Case cases[] = {
        {"two games two wins: newcomer alone", Stats(2, 2), std::nullopt, Newcomer},
        {"no games at all", Stats(0, 0), std::nullopt, Newcomer},
        {"streak, top skill over the tier and fair play", with(Stats(10, 8), [](UserStats& s) { s.skillSpin = 4; }),
         streak6, "6 برد پشت سر هم روی فوری!<br>" + Spin},
        {"a streak of 4 is no trait", Stats(10, 8), streak4, Tier70 + "<br>" + Fair},
        {"leave rate 0.5 comes first", Stats(4, 1, 2), std::nullopt, Leaver + "<br>" + Tier25},
        {"0.55 tier", Stats(20, 11, 3), std::nullopt, Tier55},
        {"0.4 tier", Stats(10, 4, 1), std::nullopt, Tier40},
        {"below 0.25", Stats(5, 1, 1), std::nullopt, TierLow},
        {"a ban outweighs reports",
         with(Stats(3, 3),
              [](UserStats& s) {
                  s.reportBanCount = 1;
                  s.reportCountAsReported = 9;
              }),
         std::nullopt, Banned + "<br>" + Tier70},
        {"reports without a ban", with(Stats(3, 3), [](UserStats& s) { s.reportCountAsReported = 5; }), std::nullopt,
         Reported + "<br>" + Tier70},
        {"the black-ball jinx over the tier",
         with(Stats(3, 0), [](UserStats& s) { s.blackBallWrongPocketedCount = 5; }), std::nullopt,
         Jinx + "<br>" + TierLow},
    };
    for (const Case& c : cases) {
        // Streaks are optional to the evaluator, so a case without them passes a null pointer
        // rather than a zeroed object.
        EXPECT_EQ(ProfileBehaviorEvaluator::Evaluate(&c.stats, c.streaks ? &*c.streaks : nullptr), c.expected)
            << c.name;
    }
    // Missing stats have a sentence of their own, distinct from the newcomer text that zero games
    // give.
    EXPECT_EQ(ProfileBehaviorEvaluator::Evaluate(nullptr, nullptr), "اطلاعات کافی برای ارزیابی موجود نیست.");
}

TEST(ProfileBehaviorTest, TheTopSkillIsTheFirstStrictlyHighestCounter) {
    using Counter = std::int32_t UserStats::*;
    // Pointers to members let one loop set a different counter each round. Every round starts from
    // a fresh UserStats, so the counter under test is the only one raised.
    const std::pair<Counter, std::string> order[] = {
        {&UserStats::skillAiming, Aiming},
        {&UserStats::skillSpin, Spin},
        {&UserStats::skillPower, Power},
        {&UserStats::skillPatternPlay, Pattern},
        {&UserStats::skillSafetyPlay, Safety},
        {&UserStats::skillPocketSelection, Pocket},
        {&UserStats::skillTargetSelection, Target},
    };
    for (const auto& [counter, sentence] : order) {
        UserStats s;
        s.*counter = 2;
        EXPECT_EQ(ProfileBehaviorEvaluator::GetTopSkill(s), sentence);
    }
    // Aiming and power both hold 7. Only a strictly higher counter replaces the leader, so the
    // earlier one, aiming, keeps its place.
    UserStats tie;
    tie.skillAiming = tie.skillPower = 7;
    EXPECT_EQ(ProfileBehaviorEvaluator::GetTopSkill(tie), Aiming);
    UserStats none;
    // No counter is above zero here, and a negative one must not be picked either: the result is
    // empty, and the trait list gets no skill entry.
    none.skillSpin = -3;
    EXPECT_EQ(ProfileBehaviorEvaluator::GetTopSkill(none), std::nullopt);
    EXPECT_EQ(ProfileBehaviorEvaluator::CollectTraits(none, nullptr).size(), 1u) << "no top-skill trait";
}

// The cases are built so that a later rule would often hold too, which pins the order: aim with
// pattern, aim, safety, pattern, then the streak. Safety at 0.7 is chosen although pattern is 0.9,
// and pattern at 0.6 is chosen although the best streak is 5. Swapping two rules in the evaluator
// would change one of these sentences.
TEST(ProfileBehaviorTest, PublicDescriptionsTakeTheFirstRuleThatHolds) {
    struct Case {
        const char* name;
        std::optional<GameSockets::PoolSkillProfile> skills;
        int bestStreak;
        std::string expected;
    };
    auto skills = [](float aim, float pattern, float safety) {
        GameSockets::PoolSkillProfile p;
        p.skillAiming = aim;
        p.skillPatternPlay = pattern;
        p.skillSafetyPlay = safety;
        return p;
    };
    // In the "aim" case, aim 0.7 with pattern 0.79 misses the combined rule, and the full safety
    // score of 1 does not displace aim. In the first case a best streak of 9 is ignored because
    // there are no skills to judge.
    const Case cases[] = {
        {"no skills", std::nullopt, 9, "اطلاعات بازیکن در دسترس نیست."},
        {"aim and pattern", skills(1, 1, 0), 0,
         "بازیکن حرفه" + ZWNJ + "ای با هدف" + ZWNJ + "گیری و بازی" + ZWNJ + "سازی قوی."},
        {"aim", skills(0.7f, 0.79f, 1), 0, "هدف" + ZWNJ + "گیری دقیق، بازیکنی قابل اعتماد."},
        {"safety", skills(0.5f, 0.9f, 0.7f), 0, "بازیکن تدافعی با بازی" + ZWNJ + "های امن."},
        {"pattern", skills(0, 0.6f, 0), 5, "بازی" + ZWNJ + "سازی خوب، پتانسیل رشد بالا."},
        {"streak of 3", skills(0, 0, 0), 3, "بازیکن با streak برنده بالا."},
        {"streak of 2", skills(0, 0, 0), 2, "بازیکن در حال پیشرفت."},
    };
    for (const Case& c : cases) {
        UserStreaks streaks;
        streaks.bestWinStreakCount = c.bestStreak;
        EXPECT_EQ(PublicProfileData::EvaluateBehavior(c.skills ? &*c.skills : nullptr, &streaks), c.expected) << c.name;
    }
    // A null streaks pointer is treated like a streak too short to count and ends at the last,
    // general sentence.
    const auto none = skills(0, 0, 0);
    EXPECT_EQ(PublicProfileData::EvaluateBehavior(&none, nullptr), "بازیکن در حال پیشرفت.");
}

} // namespace
