/*
 * Pins down the plane geometry behind the bot's decisions: segment distances and crossings,
 * blocked paths, the cue ball's exit direction, the nearest pocket and angles on arcs. Inputs are
 * decimal strings turned into fixed-point numbers by D and V, which makes exact comparison
 * possible in nearly all checks. Tests that need balls, cushions or pockets build a BotTestTable
 * and add their own balls; the others call the functions on plain points.
 */
#include <gtest/gtest.h>

#include "BotTestTable.h"
#include "sim/bot/PoolHelper.h"
#include "sim/bot/PoolMath2D.h"
#include "sim/bot/PoolMathAngles.h"

namespace sim {
namespace {

using test::D;
using test::V;
using Math = bot::PoolMath2D;
using C = PoolConstants;

TEST(PoolMath2D, PointToDegenerateSegmentIsPointDistance) {
    const F64Vec2 p = V("0.3", "0.4");
    const F64Vec2 a = V("0.1", "0.1");
    const F64Vec2 d = p - a;
    // With both ends equal the segment has no length to project onto, so the result must fall back
    // to the distance to the point: 0.2² + 0.3², about 0.13.
    EXPECT_EQ(Math::DistancePointToSegmentSq(p, a, a), F64Vec2::Dot(d, d));
    // The foot lies inside: distance to the x axis segment is |y|.
    EXPECT_EQ(Math::DistancePointToSegmentSq(V("0.5", "0.25"), V("0", "0"), V("1", "0")), D("0.25") * D("0.25"));
}

TEST(PoolMath2D, IntersectionAndSegmentDistance) {
    // Touching at an end point.
    EXPECT_TRUE(Math::SegmentsIntersect(V("0", "0"), V("1", "0"), V("1", "0"), V("1", "1")));
    // A shared end point counts as an intersection, so the distance is exactly zero, not merely
    // small.
    EXPECT_EQ(Math::DistanceSegmentToSegment(V("0", "0"), V("1", "0"), V("1", "0"), V("1", "1")), F64());
    // Crossing.
    EXPECT_TRUE(Math::SegmentsIntersect(V("0", "0"), V("1", "1"), V("0", "1"), V("1", "0")));
    // Collinear and disjoint.
    EXPECT_FALSE(Math::SegmentsIntersect(V("0", "0"), V("1", "0"), V("2", "0"), V("3", "0")));
    // All four points lie on one line, so orientation alone cannot separate the segments; the gap
    // from x = 1 to x = 2 must still come out as 1.
    EXPECT_EQ(Math::DistanceSegmentToSegment(V("0", "0"), V("1", "0"), V("2", "0"), V("3", "0")), F64::One);
    // Parallel, 0.5 apart.
    EXPECT_EQ(Math::DistanceSegmentToSegment(V("0", "0"), V("1", "0"), V("0", "0.5"), V("1", "0.5")), D("0.5"));
    EXPECT_EQ(Math::Orientation(V("0", "0"), V("1", "0"), V("2", "0")), 0);
    // Only the difference between the two sides is checked, not which code stands for left or
    // right.
    EXPECT_NE(Math::Orientation(V("0", "0"), V("1", "0"), V("1", "1")),
              Math::Orientation(V("0", "0"), V("1", "0"), V("1", "-1")));
}

TEST(PoolHelper, BlockRadii) {
    const F64 R = C::BALL_RADIUS;
    struct Case {
        SkillLevel level;
        F64 radius;
    };
    // With R = 0.037 the radii are 0.0666, 0.074, 0.075 and 0.076. The value 9 is none of the five
    // levels above it and gets the smallest radius, like Off and Low.
    const Case cases[] = {
        {SkillLevel::Off, D("1.8") * R},
        {SkillLevel::Low, D("1.8") * R},
        {SkillLevel::Medium, 2 * R},
        {SkillLevel::High, 2 * R + D("0.001")},
        {SkillLevel::Pro, 2 * R + D("0.002")},
        {static_cast<SkillLevel>(9), D("1.8") * R},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PoolHelper::GetBallBlockRadiusFor(c.level), c.radius) << static_cast<int>(c.level);
    }
    // The raw value is twice 158913789, which is 0.037 cut to 32 fraction bits. Converting 0.074
    // directly would give 317827579, one unit more.
    EXPECT_EQ(PoolHelper::GetBallBlockRadiusFor(SkillLevel::Medium).Raw, 317827578);
}

TEST(PoolHelper, BallSeventyMillimetresOffTheLineBlocksMediumNotLow) {
    test::BotTestTable t;
    t.Add(0, V("-0.5", "0"));
    t.Add(5, V("0", "0.07"));
    const F64Vec2 a = V("-0.5", "0");
    const F64Vec2 b = V("0.5", "0");
    // The ball is 0.07 from the line, inside Medium's 0.074 but outside Low's 0.0666. Id 0 is
    // ignored because the cue ball stands on the start point; -1 means no second ball is ignored.
    EXPECT_TRUE(PoolHelper::IsSegmentBlockedByBalls(t, a, b, 0, -1, SkillLevel::Medium));
    EXPECT_FALSE(PoolHelper::IsSegmentBlockedByBalls(t, a, b, 0, -1, SkillLevel::Low));
    EXPECT_FALSE(PoolHelper::IsSegmentBlockedByBalls(t, a, b, 0, 5, SkillLevel::Pro)); // ignored
    EXPECT_TRUE(PoolHelper::IsSegmentBlockedByBall(t, a, b, 5, SkillLevel::Medium));
    EXPECT_FALSE(PoolHelper::IsSegmentBlockedByBall(t, a, b, 5, SkillLevel::Low));
    EXPECT_FALSE(PoolHelper::IsSegmentBlockedByBall(t, a, b, -1, SkillLevel::Pro));
    EXPECT_FALSE(PoolHelper::IsSegmentBlockedByBall(t, a, b, 12, SkillLevel::Pro)); // not on the table
    // The cue ball itself blocks unless ignored.
    EXPECT_TRUE(PoolHelper::IsSegmentBlockedByBalls(t, V("-0.6", "0"), V("-0.4", "0"), 5, -1, SkillLevel::Low));
    // Index 1 is ball 5, since Add appends in call order. Once pocketed it must not block even
    // with Pro's larger radius.
    t.balls[1]->IsPocketed = true;
    EXPECT_FALSE(PoolHelper::IsSegmentBlockedByBalls(t, a, b, 0, -1, SkillLevel::Pro));
    EXPECT_FALSE(PoolHelper::IsSegmentBlockedByBall(t, a, b, 5, SkillLevel::Pro));
}

TEST(PoolHelper, CushionsCountOnlyForHighAndPro) {
    test::BotTestTable t;
    // A line through the long cushion at y = 0.667 and one running 0.06 inside it.
    const F64Vec2 across1 = V("0.3", "0.3");
    const F64Vec2 across2 = V("0.3", "0.8");
    const F64Vec2 near1 = V("0.3", "0.607");
    const F64Vec2 near2 = V("0.9", "0.607");
    // No balls are on this table, so only cushions can make the results differ.
    EXPECT_TRUE(PoolHelper::IsDirectSegmentClear(t, across1, across2, 0, -1, SkillLevel::Medium));
    EXPECT_FALSE(PoolHelper::IsDirectSegmentClear(t, across1, across2, 0, -1, SkillLevel::High));
    EXPECT_FALSE(PoolHelper::IsDirectSegmentClear(t, near1, near2, 0, -1, SkillLevel::High));
    EXPECT_TRUE(PoolHelper::IsDirectSegmentClear(t, near1, near2, 0, -1, SkillLevel::Low));
    EXPECT_TRUE(PoolHelper::IsDirectSegmentClear(t, V("0.3", "0.5"), V("0.9", "0.5"), 0, -1, SkillLevel::Pro));
    EXPECT_TRUE(PoolHelper::ShouldCheckRailsFor(SkillLevel::High));
    EXPECT_FALSE(PoolHelper::ShouldCheckRailsFor(SkillLevel::Medium));
}

TEST(PoolHelper, ExitDirectionIsTheTangentLine) {
    // Full-ball hit: collinear cue, ghost and ball.
    EXPECT_EQ(PoolHelper::ComputeCueBallExitDirection(V("0", "0"), V("0.5", "0"), V("0.574", "0")), F64Vec2());
    // Degenerate inputs.
    EXPECT_EQ(PoolHelper::ComputeCueBallExitDirection(V("0.5", "0"), V("0.5", "0"), V("1", "0")), F64Vec2());
    EXPECT_EQ(PoolHelper::ComputeCueBallExitDirection(V("0", "0"), V("1", "0"), V("1", "0")), F64Vec2());
    // A cut: cue along +x, object line along +y gives an exit along +x.
    const F64Vec2 e = PoolHelper::ComputeCueBallExitDirection(V("0", "0"), V("1", "0"), V("1", "0.074"));
    EXPECT_EQ(e.y(), F64());
    // The length has been through a normalisation, so this allows for rounding, while y must be
    // exactly zero.
    EXPECT_GT(e.x(), D("0.9999"));
}

TEST(PoolHelper, NearestPocketToPosition) {
    test::BotTestTable t;
    EXPECT_EQ(PoolHelper::GetNearestPocketIndexToPos(V("-1.2", "0.6"), t.pocketPositions), 0);
    EXPECT_EQ(PoolHelper::GetNearestPocketIndexToPos(V("1.2", "-0.6"), t.pocketPositions), 3);
    EXPECT_EQ(PoolHelper::GetNearestPocketIndexToPos(V("0", "-0.5"), t.pocketPositions), 5);
    // On the centre line the first of two equal pockets wins.
    EXPECT_EQ(PoolHelper::GetNearestPocketIndexToPos(V("0", "0"), t.pocketPositions), 4);
    // An empty pocket list also yields 0, so a result of 0 does not prove that a pocket was found.
    EXPECT_EQ(PoolHelper::GetNearestPocketIndexToPos(V("0", "0"), {}), 0);
}

TEST(PoolMathAngles, WrapAndArcs) {
    using A = PoolMathAngles;
    // TwoPi is 6.2831 cut to 32 fraction bits, not 6.283185.
    EXPECT_EQ(A::TwoPi.Raw, 0x648793DD9);
    EXPECT_EQ(A::Wrap0To2Pi(D("-0.1")), A::TwoPi - D("0.1"));
    EXPECT_EQ(A::Wrap0To2Pi(D("-0.1")), D("6.1831") + F64(1)); // one raw unit above the cut decimal
    // A full turn wraps to 0, so the range includes 0 and excludes TwoPi.
    EXPECT_EQ(A::Wrap0To2Pi(A::TwoPi), F64());
    EXPECT_EQ(A::Wrap0To2Pi(A::TwoPi * 3 + D("0.5")), D("0.5"));

    EXPECT_TRUE(A::IsAngleInArc(D("0.5"), D("0.2"), D("1")));
    EXPECT_FALSE(A::IsAngleInArc(D("1.5"), D("0.2"), D("1")));
    // An arc across zero.
    EXPECT_TRUE(A::IsAngleInArc(D("0.1"), D("6"), D("0.5")));
    // -0.1 first wraps to about 6.1831, which lies between the arc's start at 6 and the zero
    // crossing.
    EXPECT_TRUE(A::IsAngleInArc(D("-0.1"), D("6"), D("0.5")));
    EXPECT_FALSE(A::IsAngleInArc(D("3"), D("6"), D("0.5")));

    EXPECT_EQ(A::AngleDistCCW(D("1"), D("0.5")), A::TwoPi - D("0.5"));
    EXPECT_EQ(A::ClampAngleToArc(D("0.5"), D("0.2"), D("1")), D("0.5"));
    // Outside the arc the nearer end is taken: 1.2 goes to 1, and 0.1 below goes to 0.2.
    EXPECT_EQ(A::ClampAngleToArc(D("1.2"), D("0.2"), D("1")), D("1"));
    EXPECT_EQ(A::ClampAngleToArc(D("0.1"), D("0.2"), D("1")), D("0.2"));

    const F64Vec2 c = V("1", "1");
    // A zero direction has no angle, so the centre itself is returned.
    EXPECT_EQ(A::PivotOnArc(c, D("0.5"), F64Vec2(), F64(), D("1")), c);
    // Straight up is about 1.57 radians, past the arc's end at 1, so the point is clamped to about
    // (1.270, 1.421).
    const F64Vec2 p = A::PivotOnArc(c, D("0.5"), V("0", "1"), F64(), D("1"));
    EXPECT_EQ(p, c + F64Vec2(F64::Cos(D("1")), F64::Sin(D("1"))) * D("0.5"));
}

} // namespace
} // namespace sim
