/*
 * Pins down the table constants and what the PoolGameManager constructor builds from them:
 * pockets, cushion segments and the rack, compared as raw 32.32 fixed-point values. An F64Vec4
 * holds the two ends of a segment as x1, y1, x2, y2. Equality is exact because a difference of one
 * raw unit at the start can grow into a different shot.
 */
#include <gtest/gtest.h>

#include <map>

#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

using sim::F64;
using sim::F64Vec3;
using sim::F64Vec4;
using C = sim::PoolConstants;

namespace {

TEST(TableGeometry, ConstantsHaveTheirBindingRawValues) {
    // The real value times 2^32 with the fraction cut off: 0.01 is 42949672.96 and
    // PHYSICS_TIMESTEP holds 42949672. Halves are floored too, so BALL_DIAMETER 317827579 gives
    // BALL_RADIUS 158913789.
    const std::pair<const char*, std::pair<F64, int64_t>> rows[] = {
        {"Mu_spin", {C::Mu_spin, 51539607}},
        {"Mu_slide", {C::Mu_slide, 1116691496}},
        {"Mu_roll", {C::Mu_roll, 49392123}},
        {"Mu_rail", {C::Mu_rail, 2362232012}},
        {"gr", {C::gr, 42090679500}},
        {"skid_threshhold", {C::skid_threshhold, 214748364}},
        {"STANDARD_MASS", {C::STANDARD_MASS, 730144440}},
        {"PHYSICS_TIMESTEP", {C::PHYSICS_TIMESTEP, 42949672}},
        {"TABLE_WIDTH", {C::TABLE_WIDTH, 10909216931}},
        {"TABLE_HEIGHT", {C::TABLE_HEIGHT, 5454608465}},
        {"MAX_POWER", {C::MAX_POWER, 6871947673}},
        {"MIN_POWER", {C::MIN_POWER, 249108103}},
        {"POWER_CURVE", {C::POWER_CURVE, 6442450944}},
        {"BALL_DIAMETER", {C::BALL_DIAMETER, 317827579}},
        {"BALL_SPACING", {C::BALL_SPACING, 330712481}},
        {"POCKET_RADIUS", {C::POCKET_RADIUS, 386547056}},
        {"BREAK_LINE_X", {C::BREAK_LINE_X, -2719573291}},
        {"BREAK_POWER_MIN", {C::BREAK_POWER_MIN, 3092376453}},
        {"BREAK_POWER_MAX", {C::BREAK_POWER_MAX, 3865470566}},
        {"BREAK_TOPSPIN", {C::BREAK_TOPSPIN, 644245094}},
        {"BREAK_SIDESPIN", {C::BREAK_SIDESPIN, 0}},
        {"fakeBallRadius", {C::fakeBallRadius, 128849018}},
        {"xLine1", {C::xLine1, 5583457484}},
        {"yLine1", {C::yLine1, 2233382993}},
        {"xLine2", {C::xLine2, 5025111736}},
        {"yLine2", {C::yLine2, 2864743186}},
        {"xLine3", {C::xLine3, 450971566}},
        {"BALL_RADIUS", {C::BALL_RADIUS, 158913789}},
        {"RACK_X_OFFSET", {C::RACK_X_OFFSET, 2727304232}},
    };
    for (const auto& [name, value] : rows) {
        EXPECT_EQ(value.first.Raw, value.second) << name;
    }
    // Cushion pieces at the upper left pockets, from which the other copies are mirrored. Guards 1
    // to 4 join end to end round the corner, from (-xLine1, yLine1) to (-xLine2, yLine2); 5 and 6
    // run from (-xLine3, yLine2) to x 0. safeGuardx starts where safeGuard1 does but is shorter.
    const std::pair<const char*, std::pair<F64Vec4, F64Vec4>> jaws[] = {
        {"safeGuard1", {C::safeGuard1, F64Vec4(-5583457484, 2233382993, -6058051371, 2748779069)}},
        {"safeGuardx", {C::safeGuardx, F64Vec4(-5583457484, 2233382993, -5798205849, 2448131358)}},
        {"safeGuard2", {C::safeGuard2, F64Vec4(-6058051371, 2748779069, -6058051371, 3350074490)}},
        {"safeGuard3", {C::safeGuard3, F64Vec4(-6058051371, 3350074490, -5433133629, 3350074490)}},
        {"safeGuard4", {C::safeGuard4, F64Vec4(-5433133629, 3350074490, -5025111736, 2864743186)}},
        {"safeGuard5", {C::safeGuard5, F64Vec4(-450971566, 2864743186, -365931213, 3264175144)}},
        {"safeGuard6", {C::safeGuard6, F64Vec4(-365931213, 3264175144, 0, 3435973836)}},
    };
    for (const auto& [name, value] : jaws) {
        EXPECT_EQ(value.first, value.second) << name;
    }
}

TEST(TableGeometry, PocketsInIndexOrder) {
    sim::PoolGameManager gm("Offline");
    // Corners come first, left before right and top before bottom, then the two middle pockets.
    // The third number is POCKET_RADIUS at the corners and three quarters of it, 289910292, in the
    // middle.
    const std::vector<F64Vec3> expected = {
        {-5647881993, 2920577760, 386547056}, {5647881993, 2920577760, 386547056},
        {-5647881993, -2920577760, 386547056}, {5647881993, -2920577760, 386547056},
        {0, 3027951942, 289910292}, {0, -3027951942, 289910292},
    };
    EXPECT_EQ(gm.pocketPositions, expected);
}

TEST(TableGeometry, ThirtyFourCushionSegmentsInOrder) {
    sim::PoolGameManager gm("Offline");
    // Six straight rails and seven guards in four copies each: 6 + 7 * 4 = 34.
    ASSERT_EQ(gm.railCapsules.size(), 34u);
    EXPECT_EQ(gm.railCapsules[0], F64Vec4(-C::xLine2, -C::yLine2, -C::xLine3, -C::yLine2));
    EXPECT_EQ(gm.railCapsules[2], F64Vec4(C::xLine1, C::yLine1, C::xLine1, -C::yLine1));
    EXPECT_EQ(gm.railCapsules[5], F64Vec4(C::xLine3, C::yLine2, C::xLine2, C::yLine2));
    EXPECT_EQ(gm.railCapsules[6], C::safeGuard1);
    // The copies go original, both axes flipped, x flipped, y flipped. Guard k, counted from 0,
    // therefore starts at 6 + 4k, and index 33 is safeGuard6 with y flipped.
    EXPECT_EQ(gm.railCapsules[7], -C::safeGuard1);
    EXPECT_EQ(gm.railCapsules[8], F64Vec4(5583457484, 2233382993, 6058051371, 2748779069));
    EXPECT_EQ(gm.railCapsules[9], F64Vec4(-5583457484, -2233382993, -6058051371, -2748779069));
    EXPECT_EQ(gm.railCapsules[10], C::safeGuardx);
    EXPECT_EQ(gm.railCapsules[33], F64Vec4(-365931213, -3264175144, 0, -3435973836));
    ASSERT_EQ(gm.hitBoundries.size(), 4u);
    // Half the cloth less one ball radius, which is as far as a ball's centre can go.
    EXPECT_EQ(gm.topLeft, F64Vec3(-5454608465 + 158913789, 2727304232 - 158913789, 0));
    EXPECT_EQ(gm.hitBoundries[1], F64Vec4(gm.topRight.x(), gm.topRight.y(), gm.bottomRight.x(), gm.bottomRight.y()));
}

TEST(TableGeometry, RackMatchesTheRawTable) {
    sim::PoolGameManager gm("Online");
    // Each position carries the same shift of 1288490, about 0.0003, in x and y: ball 11 at the
    // apex has x 2727304232 + 1288490 = 2728592722. Neighbours in a row are BALL_SPACING apart, as
    // balls 7 and 10 show: 166644730 + 164067751 = 330712481.
    const std::map<int, std::pair<int64_t, int64_t>> rack = {
        {11, {2728592722, 1288490}},    {7, {3014989730, -164067751}},  {10, {3014989730, 166644730}},
        {6, {3301386739, -329423991}},  {8, {3301386739, 1288490}},     {1, {3301386739, 332000971}},
        {4, {3587783747, -494780232}},  {3, {3587783747, -164067751}},  {13, {3587783747, 166644730}},
        {5, {3587783747, 497357211}},   {14, {3874180756, -660136472}}, {2, {3874180756, -329423991}},
        {15, {3874180756, 1288490}},    {9, {3874180756, 332000971}},   {12, {3874180756, 662713452}},
    };
    ASSERT_EQ(gm.Balls().size(), 16u);
    ASSERT_EQ(gm.allBalls.size(), 16u);
    for (size_t i = 0; i < gm.allBalls.size(); ++i) {
        const sim::PoolBall* b = gm.allBalls[i];
        EXPECT_EQ(b->Id, static_cast<int>(i));
        EXPECT_EQ(gm.Balls()[i], b);
        EXPECT_EQ(b->Radius, C::BALL_RADIUS);
        EXPECT_EQ(b->Position.RawZ, 0);
        // The cue ball sits at -RACK_X_OFFSET without the shift. It is not in the map, so rack.at
        // would throw for it.
        if (b->Id == 0) {
            EXPECT_EQ(b->Position, F64Vec3(-2727304232, 0, 0));
            continue;
        }
        EXPECT_EQ(b->Position.RawX, rack.at(b->Id).first) << b->Id;
        EXPECT_EQ(b->Position.RawY, rack.at(b->Id).second) << b->Id;
    }
    EXPECT_EQ(gm.cueBall, gm.allBalls[0]);
    EXPECT_EQ(gm.ball8, gm.allBalls[8]);
    EXPECT_EQ(gm.ball8->colorType, sim::ColorType::Black);
    EXPECT_EQ(gm.allBalls[0]->colorType, sim::ColorType::White);
    EXPECT_EQ(gm.allBalls[7]->colorType, sim::ColorType::Solids);
    EXPECT_EQ(gm.allBalls[9]->colorType, sim::ColorType::Stripes);
    EXPECT_TRUE(gm.ballInHand);
    EXPECT_EQ(gm.state, "OpenTable");
    EXPECT_EQ(gm.declaredPocket, -1);

    // A second table is racked identically: the jitter does not depend on earlier draws.
    sim::PoolGameManager again("Offline");
    // The first table is Online and this one Offline, so the mode must not change the rack either.
    for (size_t i = 0; i < gm.allBalls.size(); ++i) {
        EXPECT_EQ(again.allBalls[i]->Position, gm.allBalls[i]->Position);
    }
}

TEST(TableGeometry, TutorialTableHasNoBalls) {
    sim::PoolGameManager gm("Tutorial");
    EXPECT_TRUE(gm.Balls().empty());
    EXPECT_TRUE(gm.allBalls.empty());
    // Cushions and pockets are built as usual, but code that also runs in this mode must allow for
    // a null cueBall.
    EXPECT_EQ(gm.cueBall, nullptr);
    EXPECT_EQ(gm.railCapsules.size(), 34u);
    EXPECT_EQ(gm.pocketPositions.size(), 6u);
}

} // namespace
