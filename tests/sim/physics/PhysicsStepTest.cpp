/*
 * Exercises the table physics from single geometric queries up to whole shots run to rest. The
 * lower tests call collision and boundary routines directly on a prepared table; the upper ones
 * strike the cue ball or set the shot state by hand, then call Update until the shot ends. They
 * check positions along with the bookkeeping that the rules read: the list of balls in play and
 * its order, the pocketed lists, the turn and the shot number. The order of balls matters, because
 * balls returned to the table are expected at the end of the list.
 */
#include <gtest/gtest.h>

#include "sim/game/PoolGameManager.h"
#include "sim/physics/PoolCollision2D.h"
#include "sim/physics/PoolMath2D.h"
#include "sim/table/PoolConstants.h"

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;
using sim::PoolBall;
using sim::PoolGameManager;
using C = sim::PoolConstants;

namespace {

constexpr F64 kDt = C::PHYSICS_TIMESTEP;

TEST(Collision2D, EqualVelocitiesNeverTouchEvenWhenOverlapping) {
    F64Vec2 point;
    F64 time;
    const F64Vec2 v(F64::One, F64());
    // The centres are only 1000 raw units apart, so the balls overlap deeply, yet without relative
    // motion no contact time exists. The time of -1 marks that no contact was found.
    EXPECT_FALSE(sim::PoolCollision2D::WillCollide(F64Vec2(), v, F64Vec2(F64(1000), F64()), v, C::BALL_RADIUS, kDt,
                                                   point, time));
    EXPECT_EQ(time, -F64::One);
}

TEST(Collision2D, ContactAtTheEndOfTheStepIsFoundButNotJustAfter) {
    // ball 2 at rest, ball 1 approaching at 1 m/s: contact when the gap of d - 2r has closed
    const F64 v = F64::One;
    const F64 s = C::BALL_RADIUS + C::BALL_RADIUS;
    F64Vec2 point;
    F64 time;
    // gap chosen so the contact lands just inside the step (v = 1 m/s)
    const F64Vec2 far(s + kDt - F64(1 << 12), F64());
    // At 1 m/s the gap closes 4096 raw units before the step ends. The time may be off by 8192 raw
    // units but must not exceed the step.
    ASSERT_TRUE(sim::PoolCollision2D::WillCollide(F64Vec2(), F64Vec2(v, F64()), far, F64Vec2(), C::BALL_RADIUS, kDt,
                                                  point, time));
    EXPECT_LE(F64::Abs(time - kDt).Raw, 1 << 13);
    EXPECT_LE(time, kDt);
    // By then the centre of ball 1 has moved kDt - 4096 raw units, and the contact point lies one
    // radius ahead of it.
    EXPECT_LE(F64::Abs(point.x() - (kDt - F64(1 << 12) + C::BALL_RADIUS)).Raw, 1 << 13);
    // Here contact would come 65536 raw units after the step, so it belongs to a later step and
    // must not be reported.
    const F64Vec2 farther(s + kDt + F64(1 << 16), F64());
    EXPECT_FALSE(sim::PoolCollision2D::WillCollide(F64Vec2(), F64Vec2(v, F64()), farther, F64Vec2(), C::BALL_RADIUS,
                                                   kDt, point, time));
}

TEST(Math2D, ClosestPointOnSegment) {
    F64Vec2 q;
    // The point (5, 1) projects beyond the end of the segment, so the result is clamped to (2, 0),
    // at a distance of sqrt(3*3 + 1*1) = sqrt(10).
    const F64 d = sim::PoolMath2D::ClosestPointOnLineSegmentToPoint(
        F64Vec2(F64::FromInt(5), F64::FromInt(1)), F64Vec2(), F64Vec2(F64::FromInt(2), F64()), q);
    EXPECT_EQ(q, F64Vec2(F64::FromInt(2), F64()));
    EXPECT_LE(F64::Abs(d - F64::Sqrt(F64::FromInt(10))).Raw, 1 << 18); // table-free root: coarser
    // Start and end coincide, so the segment has no direction to project on; its single point must
    // come back.
    sim::PoolMath2D::ClosestPointOnLineSegmentToPoint(F64Vec2(F64::One, F64::One), F64Vec2(F64::One, F64()),
                                                      F64Vec2(F64::One, F64()), q);
    EXPECT_EQ(q, F64Vec2(F64::One, F64())); // degenerate segment
}

// A table with the given balls (ids[0] is the cue ball) and two players.
struct Table {
    explicit Table(const std::vector<std::tuple<int, F64, F64>>& layout) {
        std::vector<int> ids;
        std::vector<int64_t> xs, ys;
        for (const auto& [id, x, y] : layout) {
            ids.push_back(id);
            xs.push_back(x.Raw);
            ys.push_back(y.Raw);
        }
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow. A failed layout is therefore reported, but the test goes on.
        EXPECT_TRUE(gm.InitializeBallsFromLayout(ids, xs, ys).Ok());
        gm.players = {sim::PoolPlayer(sim::ColorType::Open, "a", 1, false),
                      sim::PoolPlayer(sim::ColorType::Open, "b", 2, false)};
        // Points at an element of players, so it is set after the list has been assigned.
        gm.turnPlayer = &gm.players[0];
        gm.shotNumber = 1;
        gm.ballInHand = false;
    }
    // Searches allBalls, since a pocketed ball leaves balls. Gives null for an id that is not on
    // the table, which the tests do not check for.
    PoolBall* Ball(int id) {
        for (PoolBall* b : gm.allBalls) {
            if (b->Id == id) {
                return b;
            }
        }
        return nullptr;
    }
    // Returns the limit itself when the shot has not ended, so a caller can tell by checking that
    // the count is below it.
    int RunToRest(int limit = 5000) {
        int steps = 0;
        while (gm.onShot && steps < limit) {
            gm.Update();
            ++steps;
        }
        return steps;
    }
    PoolGameManager gm{"Tutorial"};
};

TEST(PhysicsStep, MovingApartAfterContactKeepsVelocitiesButSetsOneDiameter) {
    // The balls start 50000 raw units closer than one diameter, so there is an overlap to correct.
    Table t({{0, F64(), F64()}, {3, C::BALL_DIAMETER - F64(50000), F64()}});
    PoolBall* a = t.Ball(0);
    PoolBall* b = t.Ball(3);
    a->Velocity = F64Vec3(-F64::One, F64(), F64());
    b->Velocity = F64Vec3(F64::One, F64(), F64());
    // The contact is entered by hand to skip detection, which would not pair balls that move
    // apart. Resolving it must separate the centres without adding an impulse.
    t.gm.physics.collisions = {{a, b, F64Vec2(), F64()}};
    t.gm.physics.ResolveCollisions();
    EXPECT_EQ(a->Velocity.x(), -F64::One);
    EXPECT_EQ(b->Velocity.x(), F64::One);
    EXPECT_LE(F64::Abs(F64Vec3::Length(b->Position - a->Position) - C::BALL_DIAMETER).Raw, 4);
}

TEST(PhysicsStep, HeadOnContactExchangesVelocity) {
    Table t({{0, F64::FromDecimal4("-0.5"), F64()}, {3, F64(), F64()}});
    // Ball 3 waits at the origin, half a metre ahead on the same line, so the hit is central. The
    // exchange is judged by where the balls come to rest: ball 3 well ahead, the cue ball behind
    // it.
    t.gm.StrikeCueBall(F64Vec2(F64::FromInt(2), F64()), F64::One, F64());
    t.RunToRest();
    EXPECT_EQ(t.gm.firstHitBall, nullptr); // reset by the rules
    EXPECT_GT(t.Ball(3)->Position.x(), F64::FromDecimal4("0.5"));
    EXPECT_LT(t.Ball(0)->Position.x(), t.Ball(3)->Position.x());
}

TEST(PhysicsStep, CentreOnASegmentLineTakesTheLeftHandNormal) {
    // the bottom long cushion runs from -xLine2 to -xLine3 at y = -yLine2; put the centre on it
    Table t({{0, F64::FromDecimal4("-0.6"), -C::yLine2}});
    PoolBall* cue = t.Ball(0);
    // Called on its own, so nothing but the cushions can move the ball. With the centre on the
    // line, the offset from the closest point is zero and gives no direction, so the normal must
    // come from the segment.
    t.gm.physics.ResolveBoundaryCollisions(kDt);
    // pushed along (-e.y, e.x) = (0, +1): up, onto the cloth, R + fake + 0.001 from the line
    EXPECT_LE(std::abs(cue->Position.RawX - F64::FromDecimal4("-0.6").Raw), 2);
    EXPECT_GT(cue->Position.y(), -C::yLine2);
    EXPECT_TRUE(t.gm.BallcollidedToWall);
}

TEST(PhysicsStep, CapturedBallIsHalvedOnceThenDrops) {
    // rolling slowly toward corner pocket 1 along its diagonal
    const F64Vec3 pocket = PoolGameManager("Tutorial").pocketPositions[1];
    // Starts 0.1 short of the pocket on both axes, and the equal velocity components carry it
    // along the diagonal.
    Table t({{0, F64(), F64()}, {5, pocket.x() - F64::FromDecimal4("0.1"), pocket.y() - F64::FromDecimal4("0.1")}});
    PoolBall* b = t.Ball(5);
    std::vector<int> speeds;
    int gravityEvents = 0, pocketedEvents = 0;
    b->OnHoleGravity.Subscribe([&] { ++gravityEvents; });
    b->OnPocketed.Subscribe([&] { ++pocketedEvents; });
    b->Velocity = F64Vec3(F64::FromDecimal4("0.5"), F64::FromDecimal4("0.5"), F64());
    // This spin matches rolling without slipping: each component is the speed across its axis
    // divided by the radius.
    b->RotationSpeed = F64Vec3(b->Velocity.y() / b->Radius, -b->Velocity.x() / b->Radius, F64());
    // No strike takes place, so the shot is marked as running by hand.
    t.gm.onShot = true;
    bool halved = false;
    for (int i = 0; i < 500 && !b->IsPocketed; ++i) {
        // Remembering the state before the step finds the one step in which the ball is captured.
        // It must be in the turn's pocketed list at that moment, before it has finished dropping.
        const bool before = b->onHole;
        t.gm.Update();
        if (!before && b->onHole) {
            halved = true;
            EXPECT_EQ(t.gm.turnPocketedBalls.size(), 1u);
        }
    }
    EXPECT_TRUE(halved);
    EXPECT_TRUE(b->IsPocketed);
    EXPECT_EQ(b->pocketNumber, 1);
    // Both events must fire once, although the ball stays in the hole over several steps.
    EXPECT_EQ(gravityEvents, 1);
    EXPECT_EQ(pocketedEvents, 1);
    EXPECT_EQ(t.gm.ballsInRack, std::vector<PoolBall*>{b});
    EXPECT_EQ(t.gm.allPocketedBalls, std::vector<PoolBall*>{b});
    EXPECT_EQ(b->rackPos(), 0);
    EXPECT_EQ(std::find(t.gm.balls.begin(), t.gm.balls.end(), b), t.gm.balls.end());
}

TEST(PhysicsStep, ScratchedCueBallReturnsAtTheOriginAtTheEndOfTheList) {
    const F64Vec3 pocket = PoolGameManager("Tutorial").pocketPositions[0];
    Table t({{0, pocket.x() + F64::FromDecimal4("0.2"), pocket.y() - F64::FromDecimal4("0.2")},
             {3, F64::FromDecimal4("0.5"), F64()}});
    // The cue ball starts 0.2 right of and 0.2 below the pocket, so this velocity sends it
    // straight in.
    t.gm.StrikeCueBall(F64Vec2(F64::FromDecimal4("-1.0"), F64::FromDecimal4("1.0")), F64::One, F64());
    const int steps = t.RunToRest();
    EXPECT_LT(steps, 5000);
    PoolBall* cue = t.Ball(0);
    EXPECT_FALSE(cue->IsPocketed);
    EXPECT_EQ(cue->Position, F64Vec3());
    ASSERT_EQ(t.gm.balls.size(), 2u);
    EXPECT_EQ(t.gm.balls.back(), cue); // it came back last
    EXPECT_TRUE(t.gm.ballInHand);       // the scratch is a foul
    EXPECT_EQ(t.gm.turnPlayer, &t.gm.players[1]);
    // The returned cue ball must leave no trace in the rack or among the pocketed balls, while
    // turn and shot number still move on.
    EXPECT_TRUE(t.gm.ballsInRack.empty());
    EXPECT_TRUE(t.gm.allPocketedBalls.empty());
    EXPECT_EQ(t.gm.shotNumber, 2);
}

TEST(PhysicsStep, BlackPottedOnABreakScratchReturnsToTheFootSpot) {
    sim::PoolGameManager gm("Offline");
    gm.players = {sim::PoolPlayer(sim::ColorType::Open, "a", 1, false),
                  sim::PoolPlayer(sim::ColorType::Open, "b", 2, false)};
    gm.turnPlayer = &gm.players[0];
    // both the black and the cue ball lie pocketed on the break
    for (PoolBall* b : {gm.ball8, gm.cueBall}) {
        // Reproduces by hand what a capture does to the lists: the ball leaves balls and joins the
        // rack and this turn's pocketed balls. The black goes in before the cue ball.
        b->Pocket(gm.pocketPositions[3], 3, "test");
        gm.balls.erase(std::find(gm.balls.begin(), gm.balls.end(), b));
        gm.ballsInRack.push_back(b);
        gm.turnPocketedBalls.push_back(b);
    }
    gm.allPocketedBalls.push_back(gm.ball8);
    gm.allBalls[11]->Position = F64Vec3(); // clear the apex so nothing pushes the black off the spot
    gm.onShot = true;
    gm.Update();
    EXPECT_FALSE(gm.ball8->IsPocketed);
    EXPECT_EQ(gm.ball8->Position, F64Vec3(C::RACK_X_OFFSET, F64(), F64()));
    // The cue ball comes back first and the black after it, the reverse of the order in which they
    // were pocketed here.
    EXPECT_EQ(gm.balls[gm.balls.size() - 2], gm.cueBall);
    EXPECT_EQ(gm.balls.back(), gm.ball8);
    EXPECT_EQ(gm.allPocketedBalls, std::vector<PoolBall*>{gm.ball8});
    EXPECT_EQ(gm.shotNumber, 1); // the shot ended in that same step, with the cue ball back
    EXPECT_TRUE(gm.ballInHand);
}

TEST(PhysicsStep, IdleStepsAfterRestChangeNothing) {
    sim::PoolGameManager gm("Offline");
    gm.players = {sim::PoolPlayer(sim::ColorType::Open, "a", 1, false),
                  sim::PoolPlayer(sim::ColorType::Open, "b", 2, false)};
    gm.turnPlayer = &gm.players[0];
    // The small sideways part, about 0.003, keeps the break from being perfectly symmetric.
    gm.StrikeCueBall(F64Vec2(F64::FromInt(6), F64(12345678)), F64(), F64());
    for (int i = 0; i < 3000 && gm.onShot; ++i) {
        gm.Update();
    }
    ASSERT_FALSE(gm.onShot);
    std::vector<F64Vec3> positions;
    for (PoolBall* b : gm.balls) {
        positions.push_back(b->Position);
    }
    // A copy of the pointers, so that a ball removed, added or moved within the list would show up
    // below.
    const auto order = gm.balls;
    const int shots = gm.shotNumber;
    int turnEnds = 0;
    // Subscribed after the table has come to rest, so the end of the break is not counted and the
    // expected number is zero.
    gm.OnTurnEnd.Subscribe([&] { ++turnEnds; });
    for (int i = 0; i < 200; ++i) {
        gm.Update();
    }
    EXPECT_EQ(gm.balls, order);
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i]->Position, positions[i]);
    }
    EXPECT_EQ(gm.shotNumber, shots);
    EXPECT_EQ(turnEnds, 0);
}

} // namespace
