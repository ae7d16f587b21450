#include <gtest/gtest.h>

#include "TableFixture.h"
#include "sim/table/PoolConstants.h"

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;
using C = sim::PoolConstants;

namespace {

std::unique_ptr<sim::PoolGameManager> Layout(std::initializer_list<std::pair<int, F64Vec2>> balls, int shotNumber) {
    auto gm = std::make_unique<sim::PoolGameManager>("Tutorial");
    std::vector<int> ids;
    std::vector<int64_t> xs, ys;
    for (const auto& [id, p] : balls) {
        ids.push_back(id);
        xs.push_back(p.RawX);
        ys.push_back(p.RawY);
    }
    EXPECT_TRUE(gm->InitializeBallsFromLayout(ids, xs, ys).Ok());
    gm->shotNumber = shotNumber;
    return gm;
}

TEST(Placement, FreeSpotIsReturnedAfterClamping) {
    auto gm = Layout({{0, F64Vec2()}, {3, F64Vec2(F64::FromDecimal4("0.5"), F64())}}, 4);
    F64Vec2 out;
    const F64Vec3 wish(F64::FromDecimal4("-0.2"), F64::FromDecimal4("0.1"), F64());
    EXPECT_TRUE(gm->TryCueBallNonOverlapping(wish, out));
    EXPECT_EQ(out, wish.ToVec2());
}

TEST(Placement, FarWishIsClampedToTheClothAndOnTheBreakToTheHeadString) {
    auto gm = Layout({{0, F64Vec2()}}, 0);
    F64Vec3 wish(F64::FromInt(5), F64::FromInt(-3), F64());
    F64Vec2 out;
    gm->placement.TryCueBallNonOverlapping(wish, out);
    EXPECT_EQ(out, F64Vec2(C::BREAK_LINE_X, -(C::TABLE_HEIGHT / 2) + C::BALL_RADIUS));
    EXPECT_EQ(wish.ToVec2(), out); // the wish itself is overwritten
    gm->shotNumber = 1;
    wish = F64Vec3(F64::FromInt(5), F64::FromInt(3), F64());
    gm->placement.TryCueBallNonOverlapping(wish, out);
    EXPECT_EQ(out, F64Vec2(C::TABLE_WIDTH / 2 - C::BALL_RADIUS, C::TABLE_HEIGHT / 2 - C::BALL_RADIUS));
}

TEST(Placement, OverlapIsStrictlyCloserThanOneDiameter) {
    // The distance comes from a floored square and the table root, which reads a few raw units short near
    // one diameter: balls exactly 2r apart along x read as 2r - 9 and so overlap; 16 raw units more do not.
    const F64 two = 2 * C::BALL_RADIUS;
    auto gm = Layout({{0, F64Vec2()}, {5, F64Vec2(two + F64(16), F64())}}, 3);
    EXPECT_FALSE(gm->placement.IsPositionOverlapping(F64(), F64()));
    EXPECT_TRUE(gm->placement.IsPositionOverlapping(F64(4096), F64()));
    // the cue ball itself never blocks
    EXPECT_FALSE(gm->placement.IsPositionOverlapping(F64(), F64() + two * 2));
}

TEST(Placement, NearestFreeSpotFollowsRingAndAngleOrder) {
    // an object ball on the wish: the first ring far enough is 11 steps out (11 x r/5 > 2r), first angle 0 deg
    const F64Vec2 wish(F64::FromDecimal4("0.3"), F64::FromDecimal4("0.1"));
    auto gm = Layout({{0, F64Vec2()}, {4, wish}}, 3);
    const F64Vec2 got = gm->placement.FindNearestNonOverlapping(wish);
    const F64 step = C::BALL_RADIUS / 5;
    EXPECT_EQ(step.Raw, 31782757);
    EXPECT_EQ(got, F64Vec2(wish.x() + (step * 11) * F64::Cos(F64()), wish.y() + (step * 11) * F64::Sin(F64())));

    // block +x with a second ball: the search turns counter-clockwise to the first free angle
    auto gm2 = Layout({{0, F64Vec2()}, {4, wish}, {6, F64Vec2(wish.x() + 2 * (2 * C::BALL_RADIUS), wish.y())}}, 3);
    const F64Vec2 got2 = gm2->placement.FindNearestNonOverlapping(wish);
    EXPECT_GT(got2.y(), wish.y()); // 5 degrees or more, counter-clockwise
    EXPECT_FALSE(gm2->placement.IsPositionOverlapping(got2.x(), got2.y()));
    const F64 d = F64Vec2::Distance(got2, wish);
    EXPECT_LE(d, step * 12);
}

TEST(Placement, BreakSearchMayLeaveTheHeadString) {
    // the clamped spot on the head string is taken: the ring search is not held behind it
    const F64Vec2 spot(C::BREAK_LINE_X, F64());
    auto gm = Layout({{0, F64Vec2(F64::FromInt(-1), F64())}, {2, spot}}, 0);
    F64Vec2 out;
    gm->TryCueBallNonOverlapping(F64Vec3(F64(), F64(), F64()), out);
    EXPECT_GT(out.x(), C::BREAK_LINE_X);
}

TEST(Placement, NoFreeSpotGivesTheCentre) {
    // fill the cloth with a grid of balls: nothing is free
    auto gm = std::make_unique<sim::PoolGameManager>("Tutorial");
    std::vector<int> ids = {0};
    std::vector<int64_t> xs = {0}, ys = {0};
    // nodes 0.9 diameters apart: every point lies within 0.64 diameters of one
    const F64 pitch = C::BALL_DIAMETER * F64::FromDecimal4("0.9");
    int id = 1;
    for (F64 x = -(C::TABLE_WIDTH / 2); x <= C::TABLE_WIDTH / 2; x += pitch) {
        for (F64 y = -(C::TABLE_HEIGHT / 2); y <= C::TABLE_HEIGHT / 2; y += pitch) {
            ids.push_back(id++);
            xs.push_back(x.Raw);
            ys.push_back(y.Raw);
        }
    }
    ASSERT_TRUE(gm->InitializeBallsFromLayout(ids, xs, ys).Ok());
    EXPECT_EQ(gm->placement.FindNearestNonOverlapping(F64Vec2(F64::FromDecimal4("0.31"), F64())), F64Vec2());
}

TEST(Placement, PlaceCueBallOnlyWithBallInHand) {
    auto gm = simtest::RackedTable();
    const F64Vec3 spot(F64::FromInt(-1), F64::FromDecimal4("0.2"), F64());
    gm->PlaceCueBall(spot);
    EXPECT_EQ(gm->cueBall->Position, spot);
    gm->StrikeCueBall(F64Vec2(F64::FromInt(1), F64()), F64(), F64());
    gm->PlaceCueBall(F64Vec3());
    EXPECT_EQ(gm->cueBall->Position, spot); // during the shot nothing moves it
}

} // namespace
