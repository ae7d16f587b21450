// The bot's power, spin and pressure choices on real tables.
#include "tests/match/bot/BotRig.h"

#include "sim/table/PoolConstants.h"

namespace match::testing {
namespace {

using sim::BreakStrategy;
using sim::ShotType;
using sim::SkillLevel;
using C = sim::PoolConstants;

constexpr sim::BotJitterValues kNoJitter{0.0f, 0.0f, 0.0f};
// The third value scales the spin scatter of the break in the test below. kNoJitter sets all three
// to zero for tests that need exact numbers.
constexpr sim::BotJitterValues kDefaultJitter{0.0f, 0.1f, 0.15f};

class BotPowerSpinTest : public BotRig {};

struct BreakCase {
    SkillLevel spin;
    BreakStrategy strategy;
    float side;
};

TEST_F(BotPowerSpinTest, TheBreakHitsAtBreakPowerWithTopSpinAndTheRailBreakAddsSide) {
    Start(BotTable({{0, -0.6f, 0.0f}, {1, 0.6f, 0.0f}}, 2, 0), Profile(SkillLevel::Medium));
    const BreakCase cases[] = {
        {SkillLevel::Off, BreakStrategy::DirectHead, 0.0f},   {SkillLevel::Off, BreakStrategy::IndirectRail, 0.1f},
        {SkillLevel::Medium, BreakStrategy::DirectHead, 0.0f}, {SkillLevel::Pro, BreakStrategy::IndirectRail, 0.1f},
    };
    for (const BreakCase& c : cases) {
        sim::PoolBotSkillProfile profile = Profile(SkillLevel::Medium, kDefaultJitter);
        profile.Spin = c.spin;
        // The widest scatter allowed on either spin axis. With the third jitter value at 0.15,
        // Medium gives 0.45 * 0.15 * 0.3 = 0.02025.
        const float e = BotModule::Skill01(c.spin) * 0.15f * 0.3f;
        for (int shotNumber = 0; shotNumber < 40; ++shotNumber) {
            Table().shotNumber = shotNumber;
            const BotModule::BotShotParams p = bot->ChooseBreakPowerSpin(profile, c.strategy);
            // Power is compared exactly although the profile has jitter: the scatter touches the
            // spin of a break but not its power.
            EXPECT_EQ(p.power01, C::BREAK_POWER_MAX.Float());
            EXPECT_NEAR(p.spin01.y, C::BREAK_TOPSPIN.Float(), e + 1e-6f);
            EXPECT_NEAR(p.spin01.x, c.side, e + 1e-6f);
            // The cut and the cue distance come back as fixed values for a break, even though the
            // two balls here are 1.2 m apart.
            EXPECT_EQ(p.cutDot01, 1.0f);
            EXPECT_EQ(p.dCue, 0.0f);
        }
    }
    // Without scatter the break is exactly the table's break spin.
    const BotModule::BotShotParams exact = bot->ChooseBreakPowerSpin(Profile(SkillLevel::Off, kNoJitter),
                                                                     BreakStrategy::IndirectRail);
    EXPECT_EQ(exact.spin01.x, C::BREAK_SIDESPIN.Float() + 0.1f);
    EXPECT_EQ(exact.spin01.y, C::BREAK_TOPSPIN.Float());
}

TEST_F(BotPowerSpinTest, AMediumPowerBankIsCappedAndTheBankMultiplierTakesItPastFull) {
    // The ball is far from its pocket, so the base power reaches its top of 0.82.
    Start(BotTable({{0, -1.0f, -0.3f}, {3, -0.2f, 0.0f}}), Profile(SkillLevel::Medium));
    // No jitter, so the cap can be compared exactly. The base of 0.82 is cut to the Medium cap of
    // 0.78, and the multiplier is applied by the caller afterwards: 0.78 * 1.35 = 1.053.
    const sim::PoolBotSkillProfile profile = Profile(SkillLevel::Medium, kNoJitter);
    const sim::PoolBall* ball = Table().balls[1];
    const BotModule::BotShotParams p = bot->ChooseBotPowerSpinTiered(profile, ball, 1, true, ShotType::Bank);
    EXPECT_EQ(p.power01, 0.78f);
    EXPECT_EQ(BotModule::PowerMultiplier(ShotType::Bank), 1.35f);
    EXPECT_FLOAT_EQ(p.power01 * BotModule::PowerMultiplier(ShotType::Bank), 1.053f);
    EXPECT_EQ(p.spin01.x, 0.0f) << "the tiered choice never adds side spin";
}

TEST_F(BotPowerSpinTest, PowerStaysBetweenTheFloorAndTheCapOfItsLevel) {
    // A hard case for the cap (a long pot) and one for the floor (a touch safety on a ball in front of the cue).
    Start(BotTable({{0, -1.1f, -0.5f}, {3, 1.0f, 0.5f}, {5, -1.0f, -0.45f}}), Profile(SkillLevel::Medium));
    const sim::PoolBall* far = Table().balls[1];
    const sim::PoolBall* near = Table().balls[2];
    const struct {
        SkillLevel power;
        float cap;
    } levels[] = {{SkillLevel::Off, 0.85f}, {SkillLevel::Low, 0.85f}, {SkillLevel::Medium, 0.78f},
                  {SkillLevel::High, 0.7f}, {SkillLevel::Pro, 0.65f}};
    for (const auto& level : levels) {
        // Jitter of 5 is far larger than the power range, so over 199 shot numbers the result is
        // pushed against both limits and can be compared with them exactly.
        sim::PoolBotSkillProfile profile = Profile(SkillLevel::Medium, sim::BotJitterValues{0.0f, 5.0f, 5.0f});
        // Just the power skill changes, which shows that the cap follows this skill. The cap falls
        // from 0.85 to 0.65 as the skill rises, while the floor stays at 0.14.
        profile.Power = level.power;
        float highest = 0;
        float lowest = 1;
        for (int shotNumber = 1; shotNumber < 200; ++shotNumber) {
            Table().shotNumber = shotNumber;
            const float hard = bot->ChooseBotPowerSpinTiered(profile, far, 1, true, ShotType::Direct).power01;
            // The safety has no pocket, hence -1, and is not a pot, hence false.
            const float soft = bot->ChooseBotPowerSpinTiered(profile, near, -1, false, ShotType::Safety).power01;
            highest = std::max({highest, hard, soft});
            lowest = std::min({lowest, hard, soft});
        }
        EXPECT_EQ(highest, level.cap) << "level " << static_cast<int>(level.power);
        EXPECT_EQ(lowest, 0.14f) << "level " << static_cast<int>(level.power);
    }
}

TEST_F(BotPowerSpinTest, SpinFollowsTheCutAndTheSpinTier) {
    struct Case {
        float cut;
        bool pot;
        SkillLevel tier;
        float y;
    } cases[] = {
        {1.0f, true, SkillLevel::Pro, -0.18f},  {1.0f, false, SkillLevel::High, -0.28f},
        {0.95f, true, SkillLevel::Medium, -0.08f}, {0.95f, false, SkillLevel::Off, -0.15f},
        {0.9f, true, SkillLevel::Pro, 0.32f - 0.22f * 0.9f}, {0.5f, true, SkillLevel::Pro, 0.21f},
        {0.0f, false, SkillLevel::Low, 0.32f},  {-0.4f, true, SkillLevel::Low, 0.32f},
    };
    // Positive y is top spin and negative y is draw. The lower cuts follow 0.32 - 0.22 * cut, so
    // 0.5 gives 0.21. A negative cut counts as 0: without that limit, -0.4 would give 0.408
    // instead of 0.32. The nearly full hits use draw, and more of it when the shot is not a pot.
    for (const Case& c : cases) {
        const engine::Vector2 spin = BotModule::BaseSpinFromGeometry(c.cut, c.pot, c.tier);
        EXPECT_EQ(spin.x, 0.0f);
        EXPECT_FLOAT_EQ(spin.y, c.y) << "cut " << c.cut;
    }
}

// The three parts add up to 0.593 in the first case, inside the limits of 0.2 and 0.82. A cut
// measure above 1 is treated as 1, since 1 - 1.5 would otherwise take about 0.108 off the power.
TEST_F(BotPowerSpinTest, BasePowerGrowsWithTheDistancesAndTheCutWithinItsBounds) {
    const sim::PoolBotSkillProfile medium = Profile(SkillLevel::Medium);
    // 0.85 * 0.55 / 1.1 + 0.25 * 0.5 * (1 - 0.3 * 0.45) + 0.12 * 0.65 / 1.3
    EXPECT_FLOAT_EQ(BotModule::BasePowerFromObjPath(0.55f, 0.65f, 0.5f, medium), 0.425f + 0.108125f + 0.06f);
    // Here the parts come to less than 0.01, so the lower limit decides the result.
    EXPECT_EQ(BotModule::BasePowerFromObjPath(0.0f, 0.1f, 1.0f, medium), 0.2f);
    EXPECT_EQ(BotModule::BasePowerFromObjPath(2.0f, 2.0f, 0.0f, medium), 0.82f);
    // A negative cut measure adds nothing more than a full cut.
    EXPECT_EQ(BotModule::BasePowerFromObjPath(0.5f, 0.5f, 1.5f, medium),
              BotModule::BasePowerFromObjPath(0.5f, 0.5f, 1.0f, medium));
}

TEST_F(BotPowerSpinTest, TheGhostBallTouchesTheObjectBallOnThePocketLine) {
    const sim::F64Vec2 ball(R(0.3f), R(0.1f));
    const sim::F64Vec2 pocket(R(1.315f), R(0.68f));
    const sim::F64Vec2 ghost = BotModule::ComputeGhost(ball, pocket);
    const double gx = ghost.X().Float() - ball.X().Float();
    const double gy = ghost.Y().Float() - ball.Y().Float();
    EXPECT_NEAR(std::hypot(gx, gy), 2 * C::BALL_RADIUS.Float(), 1e-6);
    // Behind the ball, away from the pocket.
    EXPECT_LT(gx * (pocket.X().Float() - ball.X().Float()) + gy * (pocket.Y().Float() - ball.Y().Float()), 0.0);
    // A ball on the pocket itself has no line to follow, and the ball's own position comes back.
    EXPECT_EQ(BotModule::ComputeGhost(ball, ball), ball);
}

struct PressureCase {
    const char* state;
    int group;             // the bot's group
    std::vector<At> balls; // besides the cue ball
    float base;
};

// The base is 0.2 times the share of the seven group balls already gone. Three solids left give
// 0.2 * 4 / 7, about 0.114, and one stripe left gives about 0.171. An open table gives 0, and
// group 2 gives the full 0.2 even with ball 1 on the table.
TEST_F(BotPowerSpinTest, PressureRisesAsTheGroupEmptiesAndOnlyWeakPlayersAddNerves) {
    const PressureCase cases[] = {
        {"OpenTable", 0, {{1, 0.1f, 0.1f}, {9, 0.3f, 0.2f}}, 0.0f},
        {"Decided", 3, {{1, 0.1f, 0.1f}, {2, 0.2f, 0.1f}, {3, 0.3f, 0.1f}, {9, 0.3f, 0.3f}, {8, 0.5f, 0.0f}},
         0.2f * 4.0f / 7.0f},
        {"Decided", 4, {{9, 0.1f, 0.1f}, {8, 0.5f, 0.0f}}, 0.2f * 6.0f / 7.0f},
        {"Decided", 2, {{1, 0.1f, 0.1f}, {8, 0.5f, 0.0f}}, 0.2f},
    };
    for (const PressureCase& c : cases) {
        std::vector<At> balls = c.balls;
        balls.insert(balls.begin(), At{0, -0.8f, 0.0f});
        // 7 - group turns 3 into 4 and 4 into 3, so the other player gets the opposite group; for
        // group 2 that player is given 3.
        Start(BotTable(balls, 2, 5, c.state, c.group == 2 ? 3 : 7 - c.group, c.group), Profile(SkillLevel::Medium));
        bool aboveBase = false;
        for (int shotNumber = 1; shotNumber < 200; ++shotNumber) {
            Table().shotNumber = shotNumber;
            // The Medium player must get the bare base at every shot number, which shows that no
            // nerves are drawn for this level.
            EXPECT_FLOAT_EQ(bot->ComputePressure(nullptr, Profile(SkillLevel::Medium)), c.base) << c.state;
            sim::PoolBotSkillProfile weak = Profile(SkillLevel::Medium);
            weak.Aiming = SkillLevel::Low;
            weak.Power = SkillLevel::Off;
            const float p = bot->ComputePressure(nullptr, weak);
            EXPECT_GE(p, c.base - 1e-6f);
            EXPECT_LE(p, c.base + 0.25f + 1e-6f);
            // Nerves may be zero on a given shot, so it is enough that one of the 199 adds more
            // than 0.1.
            aboveBase = aboveBase || p > c.base + 0.1f;
        }
        EXPECT_TRUE(aboveBase) << "weak players sometimes feel the pressure";
    }
}

TEST_F(BotPowerSpinTest, AMatchWithoutJitterScattersNothing) {
    Start(BotTable({{0, -1.0f, -0.3f}, {3, -0.2f, 0.0f}}), Profile(SkillLevel::Medium));
    const sim::PoolBall* ball = Table().balls[1];
    // A profile made without jitter values must act just like one with three zeros, down to exact
    // equality of power and spin.
    const BotModule::BotShotParams none =
        bot->ChooseBotPowerSpinTiered(Profile(SkillLevel::Off), ball, 1, true, ShotType::Direct);
    const BotModule::BotShotParams zero =
        bot->ChooseBotPowerSpinTiered(Profile(SkillLevel::Off, kNoJitter), ball, 1, true, ShotType::Direct);
    EXPECT_EQ(none.power01, zero.power01);
    EXPECT_EQ(none.spin01, zero.spin01);
}

// The velocity follows 1.6 * power^1.5: 0.9 gives 1.366 and 0.25 gives 0.200. Power above full is
// shown as 100%, so 1.053 reads as 1.600 m/s, and the multiplier 1.35 is rounded to 1.4x. A spin
// of 0.04 is named stun while 0.15 is topspin, and sidespin is left out when it is zero.
TEST(BotShotLine, ReadsAsTheShotAboutToBeStruck) {
    EXPECT_EQ(BotModule::FormatShotLine(ShotType::Bank, 3, 2, {0.6f, 0.8f}, 1.053f, 0.78f, 1.35f, {0.0f, -0.18f}),
              "[BOT-SHOT] type=Bank ball=3 pocket=2 | aim=(0.600,0.800) angle=53.1° | "
              "power=100.0% (base=0.780 mult=1.4x) velocity=1.600 m/s | spin=draw(-0.18)");
    EXPECT_EQ(BotModule::FormatShotLine(ShotType::Break, 1, -1, {1.0f, 0.0f}, 0.9f, 0.9f, 1.0f, {0.1f, 0.15f}),
              "[BOT-SHOT] type=Break ball=1 pocket=-1 | aim=(1.000,0.000) angle=0.0° | "
              "power=90.0% (base=0.900 mult=1.0x) velocity=1.366 m/s | spin=topspin(0.15), sidespin(0.10)");
    EXPECT_EQ(BotModule::FormatShotLine(ShotType::Safety, 9, -1, {0.0f, -1.0f}, 0.25f, 0.25f, 1.0f, {0.0f, 0.04f}),
              "[BOT-SHOT] type=Safety ball=9 pocket=-1 | aim=(0.000,-1.000) angle=-90.0° | "
              "power=25.0% (base=0.250 mult=1.0x) velocity=0.200 m/s | spin=stun(0.04)");
}

} // namespace
} // namespace match::testing
