/*
 * Checks how raw skill numbers become levels, how a bot profile is built from them, and how the
 * bot's random generator draws. Profiles are made once from plain local structs and once from
 * parsed JSON, which also covers missing keys. The generator tests pin the seed handling, the
 * exact first draws and the scaling into ranges, since equal seeds have to replay equal sequences.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "json/Json.h"
#include "sim/bot/PoolBotSkillProfile.h"
#include "sim/state/InterfaceObjectsJson.h"

namespace sim {
namespace {

struct SkillCase {
    float value;
    SkillLevel expected;
};

TEST(ClampSkill, TruncatesThenClamps) {
    const float inf = std::numeric_limits<float>::infinity();
    // Truncation comes first, so 2.99 gives 2 (Medium) and -0.5 gives 0 (Off). 7 is clamped to 4
    // (Pro), yet 3e9, infinity and NaN, which no 32-bit int can hold, end as Off instead of the
    // top level.
    const SkillCase cases[] = {
        {2.99f, SkillLevel::Medium}, {2.9f, SkillLevel::Medium}, {-0.5f, SkillLevel::Off}, {-1.f, SkillLevel::Off},
        {4.5f, SkillLevel::Pro},     {7.f, SkillLevel::Pro},     {0.f, SkillLevel::Off},   {1.f, SkillLevel::Low},
        {3.999f, SkillLevel::High},  {inf, SkillLevel::Off},     {-inf, SkillLevel::Off},
        {std::numeric_limits<float>::quiet_NaN(), SkillLevel::Off}, {3e9f, SkillLevel::Off},
    };
    for (const SkillCase& c : cases) {
        EXPECT_EQ(PoolBotSkillProfile::ClampSkill(c.value), c.expected) << c.value;
    }
}

// The values mix whole, fractional and out-of-range skills: 9 is cut to Pro, -2 is raised to Off
// and 3.7 truncates to High.
struct Skills {
    float skillTargetSelection = 0, skillPocketSelection = 1, skillAiming = 2.5f, skillSpin = 3, skillPower = 4,
          skillPatternPlay = 9, skillSafetyPlay = -2, skillBankShot = 3.7f, skillKickShot = 1.2f, skillComboShot = 2;
};
struct Jitter {
    float aimJitterDegrees = 1.5f, powerJitter = 0.2f, spinJitter = 0.3f;
};

TEST(PoolBotSkillProfile, ConvertsEverySkillAndKeepsJitter) {
    const PoolBotSkillProfile p(Skills{}, std::optional<Jitter>(Jitter{}));
    EXPECT_EQ(p.TargetSelection, SkillLevel::Off);
    EXPECT_EQ(p.PocketSelection, SkillLevel::Low);
    EXPECT_EQ(p.Aiming, SkillLevel::Medium);
    EXPECT_EQ(p.Spin, SkillLevel::High);
    EXPECT_EQ(p.Power, SkillLevel::Pro);
    EXPECT_EQ(p.PatternPlay, SkillLevel::Pro);
    EXPECT_EQ(p.SafetyPlay, SkillLevel::Off);
    EXPECT_EQ(p.BankShot, SkillLevel::High);
    EXPECT_EQ(p.KickShot, SkillLevel::Low);
    EXPECT_EQ(p.ComboShot, SkillLevel::Medium);
    // Neither argument carries a seed, so this is the profile's own default.
    EXPECT_EQ(p.Seed, 12345);
    ASSERT_TRUE(p.jitter.has_value());
    EXPECT_EQ(*p.jitter, (BotJitterValues{1.5f, 0.2f, 0.3f}));

    const PoolBotSkillProfile none(Skills{}, std::optional<Jitter>());
    EXPECT_FALSE(none.jitter.has_value());
}

TEST(PoolBotSkillProfile, FromTheMatchPayload) {
    // The opponent's skills and the match's jitter as the server sends them.
    auto player = pool::json::Parse<GameSockets::Player>(
        R"({"index": 2, "isBot": true, "skills": {"skillTargetSelection": 3.2, "skillAiming": 4.9, "skillKickShot": 1}})");
    auto root = pool::json::Parse<GameSockets::MatchRoot>(R"({"jitter": {"aimJitterDegrees": 2}})");
    ASSERT_TRUE(player.Ok());
    ASSERT_TRUE(root.Ok());
    const PoolBotSkillProfile p(*player->skills, root->jitter);
    EXPECT_EQ(p.TargetSelection, SkillLevel::High);
    EXPECT_EQ(p.Aiming, SkillLevel::Pro);
    EXPECT_EQ(p.KickShot, SkillLevel::Low);
    // The payload has no skillComboShot key, and a missing skill ends as Off.
    EXPECT_EQ(p.ComboShot, SkillLevel::Off);
    ASSERT_TRUE(p.jitter.has_value());
    EXPECT_EQ(*p.jitter, (BotJitterValues{2.0f, 0.1f, 0.15f})); // the payload's defaults for missing keys
}

TEST(BotRng, SeedsZeroAndOneStartFromOne) {
    BotRng zero(0);
    BotRng one(1);
    // Zero is moved to 1 because a generator built only from shifts and xors would stay at zero.
    EXPECT_EQ(zero._s, 1u);
    EXPECT_EQ(one._s, 1u);
    EXPECT_EQ(zero.NextU(), 270369u);
    EXPECT_EQ(one.NextU(), 270369u);
    EXPECT_EQ(BotRng(-1)._s, 0xFFFFFFFFu); // a negative seed keeps its bit pattern
}

TEST(BotRng, BreakSeedFirstDraw) {
    BotRng rng(12345 + 7777);
    EXPECT_EQ(rng._s, 20122u);
    // The copy shows the raw draw without advancing rng, so Next01 below consumes that same draw.
    BotRng copy = rng;
    EXPECT_EQ(copy.NextU(), 867320851u);
    // (867320851 & 0xFFFFFF) / 16777215 in single precision.
    EXPECT_EQ(rng.Next01(), static_cast<float>(867320851u & 0xFFFFFFu) / 16777215.0f);
    // The low 24 bits are 11682835, and 11682835 / 16777215 is about 0.6963.
    EXPECT_NEAR(BotRng(20122).Next01(), 0.696f, 0.0005f);
}

float DrawTwice(BotRng rng) {
    rng.Next01();
    return rng.Next01();
}

TEST(BotRng, PassedByValueLeavesCallerUntouched) {
    BotRng rng(20122);
    const float inner = DrawTwice(rng);
    EXPECT_EQ(rng._s, 20122u);
    BotRng replay(20122);
    replay.Next01();
    // The replay's second draw equals the one made inside DrawTwice, so the copy did advance while
    // the caller's state stood still.
    EXPECT_EQ(replay.Next01(), inner);
}

TEST(BotRng, IntRangeNeverPassesItsTop) {
    // This seed's first draw has all 24 low bits set, so Next01 is exactly 1.
    BotRng peek(1084027751);
    EXPECT_EQ(peek.Next01(), 1.0f);
    BotRng top(1084027751);
    // Both bounds are inclusive. Scaling a draw of exactly 1 by the four possible values would
    // land on 4, so this input checks that the result stays at 3.
    EXPECT_EQ(top.Range(0, 3), 3);

    BotRng rng(4242);
    int seen[4] = {};
    for (int i = 0; i < 2000; ++i) {
        const int v = rng.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 3);
        ++seen[v];
    }
    for (int count : seen) {
        // 2000 draws over four values average 500 each. The seed is fixed, so the counts are the
        // same in every run.
        EXPECT_GT(count, 300);
    }
    BotRng same(7);
    EXPECT_EQ(same.Range(5, 5), 5);
}

TEST(BotRng, FloatRangeScalesOneDraw) {
    BotRng a(99);
    BotRng b(99);
    const float u = b.Next01();
    // Exact float equality holds only if Range evaluates in this order: width 8 times the draw,
    // then plus -2.
    EXPECT_EQ(a.Range(-2.0f, 6.0f), (6.0f - -2.0f) * u + -2.0f);
    // Equal states show that Range used up one draw, just as Next01 did.
    EXPECT_EQ(a._s, b._s);
}

} // namespace
} // namespace sim
