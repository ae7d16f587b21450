// The bot's human-like aim: the waypoints it sweeps through, the way it crosses 180 degrees, the final error it
// allows, and a last segment without wobble.
#include "tests/match/bot/BotRig.h"

#include "sim/table/PoolConstants.h"

namespace match::testing {
namespace {

using sim::ShotType;
using sim::SkillLevel;
using C = sim::PoolConstants;

// Speeds and think times are fixed here, so a test varies just the waypoint count, the two
// overshoots and the wobble. The default overshoots of 3 and 2 degrees are what ExpectEntry relies
// on: for a 60 degree target they give 63 and 58.
sim::BotAimSettings Settings(int waypoints, float overshoot1 = 3.0f, float overshoot2 = 2.0f, float wobble = 1.0f) {
    sim::BotAimSettings s;
    s.waypoints = waypoints;
    s.maxDegPerSec = 120;
    s.minDegPerSec = 20;
    s.precisionWindow = 10;
    s.wobbleDeg = wobble;
    s.overshoot1Deg = overshoot1;
    s.overshoot2Deg = overshoot2;
    s.thinkMin = 0.1f;
    s.thinkMax = 0.2f;
    s.lastSlowMult = 0.5f;
    s.lastLongMult = 1.5f;
    return s;
}

// The scales are all 1, so the numbers from Settings() reach the aim unscaled. An endError of zero
// or less also sets endExactly, which asks for the target angle itself; a positive one is the
// allowed miss in degrees.
sim::AimPhase Phase(int waypoints, float endError) {
    sim::AimPhase p;
    p.waypoints = waypoints;
    p.speedScale = p.thinkScale = p.wobbleScale = p.overshootScale = 1;
    p.longLastTwo = true;
    p.endExactly = endError <= 0;
    p.endErrorDeg = endError;
    return p;
}

class BotAimTest : public BotRig {
protected:
    void SetUp() override {
        BotRig::SetUp();
        Start(BotTable({{0, -0.5f, 0.0f}, {1, 0.5f, 0.0f}}), Profile(SkillLevel::Medium));
    }
    // Runs an aim routine to its end.
    void Aim(engine::Routine routine) {
        engine::RoutineHandle handle = owner->StartRoutine(std::move(routine));
        ASSERT_TRUE(RunUntil([&] { return !handle.IsRunning(); }, 60 * 60));
        Frame();
    }
};

// Which entry of the full list of eight a waypoint is, for an aim from 0 to 60 degrees with Medium aiming.
enum class W { P0, P1, P2, Over, Short, Near1, Near2, Final };

// b is the Medium skill factor, and the fractions are parts of the 60 degree turn: P0 is 60 *
// 0.5875 = 35.25 and P1 is 60 * 0.7765 = 46.59. P2 lies within 1.23 degrees of P1, and the near
// points within the 1 degree end error that the callers pass to Phase().
void ExpectEntry(W kind, float value, float finalAng) {
    const float b = 0.45f;
    switch (kind) {
    case W::P0: EXPECT_FLOAT_EQ(value, 60 * (0.7f - 0.25f * b)); break;
    case W::P1: EXPECT_FLOAT_EQ(value, 60 * (0.88f - 0.23f * b)); break;
    case W::P2: EXPECT_NEAR(value, 60 * (0.88f - 0.23f * b), 0.6f + 1.4f * b + 1e-4f); break;
    case W::Over: EXPECT_FLOAT_EQ(value, 63.0f); break;
    case W::Short: EXPECT_FLOAT_EQ(value, 58.0f); break;
    case W::Near1:
    case W::Near2: EXPECT_NEAR(value, 60.0f, 1.0f + 1e-4f); break;
    case W::Final: EXPECT_EQ(value, finalAng); break;
    }
}

TEST_F(BotAimTest, TheWaypointListIsTrimmedFromTheEndKeepingTheFinalAngle) {
    // Going from 8 to 6 drops the near points, to 4 the overshoot pair, and to 2 the points P1 and
    // P2. Requests for 1 or 0 still give two entries, because the first point and the final angle
    // are kept.
    const struct {
        int waypoints;
        std::vector<W> expected;
    } cases[] = {
        {8, {W::P0, W::P1, W::P2, W::Over, W::Short, W::Near1, W::Near2, W::Final}},
        {6, {W::P0, W::P1, W::P2, W::Over, W::Short, W::Final}},
        {4, {W::P0, W::P1, W::P2, W::Final}},
        {2, {W::P0, W::Final}},
        {1, {W::P0, W::Final}},
        {0, {W::P0, W::Final}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waypoints);
        Aim(bot->AimToAngleWithPhase(0, 60, Profile(SkillLevel::Medium), sim::BotRng(77), Settings(c.waypoints),
                                     Phase(c.waypoints, 1.0f)));
        const std::vector<float>& list = bot->LastAimWaypoints();
        ASSERT_EQ(list.size(), c.expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            ExpectEntry(c.expected[i], list[i], bot->lastAimFinalAngleDeg);
        }
        // The final angle may miss 60 by up to the end error of 1, which is why the Final entry is
        // compared with lastAimFinalAngleDeg and not with 60.
        EXPECT_NEAR(bot->lastAimFinalAngleDeg, 60.0f, 1.0f);
        // The aim rests on the final angle.
        EXPECT_EQ(Input().AimTarget, BotModule::DirFromAngleDeg(bot->lastAimFinalAngleDeg));
        // Exact equality is intended: the shown direction must have caught up with the target,
        // with no wobble left over.
        EXPECT_EQ(Input().AimDirection, Input().AimTarget);
    }
}

TEST_F(BotAimTest, MoreWaypointsThanTheListInsertsPointsBetweenAndTheFinalStaysLast) {
    // Eleven points are three more than the full list. Several seeds are tried so that the order
    // does not hold for one lucky draw.
    for (int seed = 1; seed <= 6; ++seed) {
        Aim(bot->AimToAngleWithPhase(0, 60, Profile(SkillLevel::Medium), sim::BotRng(seed), Settings(11),
                                     Phase(11, 1.0f)));
        const std::vector<float>& list = bot->LastAimWaypoints();
        ASSERT_EQ(list.size(), 11u);
        ExpectEntry(W::P0, list.front(), bot->lastAimFinalAngleDeg);
        ExpectEntry(W::Final, list.back(), bot->lastAimFinalAngleDeg);
        // The overshoot points keep their order among the inserted ones.
        const auto over = std::find(list.begin(), list.end(), 63.0f);
        // An exact search works because 63 and 58 are whole numbers that a float holds without
        // rounding.
        const auto shortOf = std::find(list.begin(), list.end(), 58.0f);
        // Both points must be found before their order is compared. A missing short point would be
        // end(), which lies after the overshoot point and would let the order check pass.
        ASSERT_NE(over, list.end());
        ASSERT_NE(shortOf, list.end());
        EXPECT_LT(over, shortOf);
    }
}

TEST_F(BotAimTest, FromOneHundredSeventyToMinusOneHundredSeventyTheAimTurnsTwentyDegreesThroughTheBack) {
    Input().AimDirection = BotModule::DirFromAngleDeg(170);
    // Samples from the frames before this aim are dropped, since they could point elsewhere and
    // fail the check on x below.
    samples.clear();
    Aim(bot->AimToAngleWithPhase(170, -170, Profile(SkillLevel::Medium), sim::BotRng(5), Settings(4, 0, 0),
                                 Phase(4, 0)));
    const std::vector<float>& list = bot->LastAimWaypoints();
    // Waypoints are not wrapped at 180: the first is 170 + 20 * 0.5875 = 181.75. The last entry is
    // still the requested -170, not 190.
    EXPECT_FLOAT_EQ(list[0], 170 + 20 * (0.7f - 0.25f * 0.45f));
    EXPECT_EQ(list.back(), -170.0f);
    ASSERT_FALSE(samples.empty());
    // An x of -0.9 is about 26 degrees either side of the back, which leaves room for the turn and
    // its wobble. A sweep the long way round, through 0, would break it at once.
    for (const Sample_& s : samples) {
        EXPECT_LT(s.aimTarget.x, -0.9f) << "the aim stays near the back of the circle";
    }
    EXPECT_NEAR(AngleOf(Input().AimDirection), -170.0f, 1e-3f);
}

TEST_F(BotAimTest, ADesperationShotEndsExactlyOnThePlannedAngle) {
    const sim::PoolBall* ball = Table().balls[1];
    const sim::PoolBotSkillProfile novice = Profile(SkillLevel::Low);
    // The zero vector is the edge case: it has no direction, and the aim is then expected to end
    // at 0 degrees.
    for (const engine::Vector2 dir : {engine::Vector2{0.3f, 0.7f}, engine::Vector2{0.0f, 0.0f}}) {
        Aim(bot->BotAimTargetHumanLike(dir, novice, ball, 1, ShotType::Desperation, 0.3f));
        const float planned = dir.SqrMagnitude() == 0 ? 0.0f : BotModule::AngleDeg(dir.Normalized());
        EXPECT_EQ(bot->lastAimFinalAngleDeg, planned);
        EXPECT_EQ(bot->LastAimWaypoints().back(), planned);
        EXPECT_EQ(Input().AimDirection, BotModule::DirFromAngleDeg(planned));
        EXPECT_EQ(Input().Mode, InputMode::None) << "the aim leaves the input reset";
    }
}

TEST_F(BotAimTest, WithoutOvershootThePastAndShortPointsAreTheTarget) {
    // With overshoots and end error at zero, entries 3 to 7 of the full list all collapse onto 50,
    // so exact comparison is possible.
    Aim(bot->AimToAngleWithPhase(10, 50, Profile(SkillLevel::Low), sim::BotRng(3), Settings(8, 0, 0, 0), Phase(8, 0)));
    const std::vector<float>& list = bot->LastAimWaypoints();
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[3], 50.0f);
    EXPECT_EQ(list[4], 50.0f);
    EXPECT_EQ(list[5], 50.0f) << "no end error: the near points are the target too";
    EXPECT_EQ(list[6], 50.0f);
    EXPECT_EQ(list[7], 50.0f);
}

struct ErrorCase {
    const char* name;
    float cueDistance; // along the pot line, or across it for the cut
    bool cut;
    // In degrees; 0 means that no error at all is allowed.
    float bound;
};

TEST_F(BotAimTest, TheFinalErrorNeverExceedsWhatStillPotsTheBall) {
    // Ball 0.3 m from the bottom-left pocket, on a line up the table.
    const float R = C::BALL_RADIUS.Float();
    const float px = -C::TABLE_WIDTH.Float() / 2 - C::POCKET_RADIUS.Float() / 2;
    const float py = -C::TABLE_HEIGHT.Float() / 2 - C::POCKET_RADIUS.Float() / 2;
    const engine::Vector2 d = engine::Vector2{2.4f, 1.2f}.Normalized();
    const engine::Vector2 ball = engine::Vector2{px, py} + d * 0.4f;
    // In the second case asin(2R / 2.2) is the widest angle at which a cue ball 2.2 m away still
    // touches the object ball. It is turned into degrees, and 70% of it is the limit.
    const ErrorCase cases[] = {
        {"straight from 1 m (the profile's bound)", 1.0f, false, 1.5f},
        {"straight from 2.2 m (the geometry's bound)", 2.2f, false,
         std::asin(2 * R / 2.2f) * 57.29578f * 0.7f},
        {"a right-angle cut", 0.5f, true, 0.0f},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // {-d.y, d.x} is d turned by a quarter, so the cut places the cue ball beside the object
        // ball. In the straight cases it lies farther out on the pot line.
        const engine::Vector2 cue = c.cut ? ball + engine::Vector2{-d.y, d.x} * c.cueDistance : ball + d * c.cueDistance;
        Start(BotTable({{0, cue.x, cue.y}, {1, ball.x, ball.y}}), Profile(SkillLevel::Low));
        const sim::PoolBall* target = Table().balls[1];
        const engine::Vector2 ghost = ball - d * (2 * R);
        const engine::Vector2 desired = (ghost - cue).Normalized();
        float largest = 0;
        for (int shotNumber = 1; shotNumber <= 12; ++shotNumber) {
            Table().shotNumber = shotNumber;
            Aim(bot->BotAimTargetHumanLike(desired, Profile(SkillLevel::Low), target, 2, ShotType::Direct, 0));
            // Plain subtraction is enough: the straight shots aim near -153 degrees, far enough
            // from 180 that an error of 1.5 cannot wrap.
            const float error = std::fabs(bot->lastAimFinalAngleDeg - BotModule::AngleDeg(desired));
            EXPECT_LE(error, c.bound + 1e-3f);
            largest = std::max(largest, error);
        }
        // The upper bound alone would also pass for a bot that never misses, so the largest of the
        // twelve errors must exceed half of it, such as 0.75 for a bound of 1.5.
        if (c.bound > 0) {
            EXPECT_GT(largest, c.bound * 0.5f) << "a novice does miss by some of the bound";
        } else {
            EXPECT_EQ(largest, 0.0f);
        }
    }
}

TEST_F(BotAimTest, OnlyTheLastSegmentSettlesWithoutWobble) {
    // The same aim with and without wobble: the draws that set the waypoints and durations are the same, so the
    // two differ only where wobble is drawn.
    std::vector<std::vector<engine::Vector2>> shown;
    for (const float wobble : {6.0f, 0.0f}) {
        samples.clear();
        Aim(bot->AimToAngleWithPhase(0, 40, Profile(SkillLevel::Medium), sim::BotRng(9), Settings(3, 0, 0, wobble),
                                     Phase(3, 0)));
        shown.emplace_back();
        for (const Sample_& s : samples) {
            shown.back().push_back(s.aimTarget);
        }
    }
    // More than 40 frames keep frame 5 and the last 20 frames apart, so the two comparisons below
    // look at different parts of the aim.
    ASSERT_GT(shown[0].size(), 40u);
    ASSERT_GT(shown[1].size(), 40u);
    EXPECT_NE(shown[0][5], shown[1][5]) << "the first segment wobbles";
    // The pauses may end a frame apart, so the last segment is compared from the end.
    for (size_t k = 1; k <= 20; ++k) {
        EXPECT_EQ(shown[0][shown[0].size() - k], shown[1][shown[1].size() - k]) << k << " frames before the end";
    }
    EXPECT_NEAR(AngleOf(shown[0].back()), 40.0f, 1e-3f);
}

} // namespace
} // namespace match::testing
