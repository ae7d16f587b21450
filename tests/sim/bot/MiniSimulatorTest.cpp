#include <gtest/gtest.h>

#include "BotFixture.h"
#include "sim/bot/PoolMiniSimulator.h"
#include "sim/physics/PoolMath2D.h"

namespace sim {
namespace {

using test::D;
using test::V;
using C = PoolConstants;
using Sim = PoolMiniSimulator;

TEST(PoolMiniSimulator, TooSlowMovesNothing) {
    test::BotTestTable t;
    t.Add(0, V("0", "0"));
    t.Add(3, V("0.3", "0"));
    Sim sim(t);
    const Sim::SimResult r = sim.SimulateShot(V("0.01", "0"), 3, 500);
    EXPECT_FALSE(r.HitTargetBall);
    EXPECT_EQ(r.FirstBallHitId, -1);
    EXPECT_FALSE(r.CueBallScratched);
    EXPECT_TRUE(r.PocketedBallIds.empty());
    EXPECT_EQ(sim.balls[0].Position, V("0", "0"));
    EXPECT_EQ(sim.balls[0].Velocity, F64Vec2());
}

TEST(PoolMiniSimulator, FirstContactOfTheCueBallOnly) {
    test::BotTestTable t;
    t.Add(0, V("-0.5", "0"));
    t.Add(3, V("0", "0"));
    t.Add(5, V("0.3", "0.3"));
    {
        Sim sim(t);
        const auto r = sim.SimulateShot(V("1", "0"), 3, 500);
        EXPECT_EQ(r.FirstBallHitId, 3);
        EXPECT_TRUE(r.HitTargetBall);
    }
    {
        Sim sim(t);
        const auto r = sim.SimulateShot(V("1", "0"), 5, 500);
        EXPECT_EQ(r.FirstBallHitId, 3);
        EXPECT_FALSE(r.HitTargetBall);
    }
    // The real balls are untouched.
    EXPECT_EQ(t.balls[0]->Position.ToVec2(), V("-0.5", "0"));
    EXPECT_EQ(t.balls[0]->Velocity.ToVec2(), F64Vec2());
}

TEST(PoolMiniSimulator, ObjectBallsTouchingFirstDoNotCount) {
    // Ball 6 rolls into ball 7 at once; the cue ball reaches ball 5 later.
    test::BotTestTable t;
    PoolBall* six = t.Add(6, V("-0.8", "0.4"));
    t.Add(7, V("-0.7", "0.4"));
    t.Add(0, V("0.3", "-0.3"));
    t.Add(5, V("0.8", "-0.3"));
    six->Velocity = F64Vec3(D("1.5"), F64(), F64());
    Sim sim(t);
    const auto r = sim.SimulateShot(V("1", "0"), 7, 500);
    EXPECT_EQ(r.FirstBallHitId, 5);
    EXPECT_FALSE(r.HitTargetBall);
    EXPECT_NE(sim.balls[1].Position, V("-0.7", "0.4")); // 7 was struck all the same
}

TEST(PoolMiniSimulator, CushionBounceKeepsNineTenthsAndPushesClear) {
    // A ball heading for the upper long cushion at a shallow angle, one step from touching it.
    test::BotTestTable t;
    const F64 contact = C::BALL_RADIUS + C::fakeBallRadius;
    const F64 y = C::yLine2 - contact - D("0.005");
    t.Add(0, F64Vec2(D("0.5"), y));
    Sim sim(t);
    const F64Vec2 v(D("2"), D("1"));
    sim.SimulateShot(v, -1, 1);
    const Sim::SimBall& b = sim.balls[0];
    // One step: moved, slowed by the rolling loss, reflected off the cushion's normal, times 0.9.
    const F64 loss = C::Mu_roll * C::gr * C::PHYSICS_TIMESTEP;
    const F64Vec2 moved = F64Vec2(D("0.5"), y) + v * C::PHYSICS_TIMESTEP;
    const F64Vec2 slowed = v - F64Vec2::Normalize(v) * loss;
    F64Vec2 foot;
    const F64 dist = PoolMath2D::ClosestPointOnLineSegmentToPoint(moved, F64Vec2(C::xLine3, C::yLine2),
                                                                  F64Vec2(C::xLine2, C::yLine2), foot);
    const F64Vec2 normal = F64Vec2::Normalize(moved - foot);
    EXPECT_LT(F64::Abs(normal.y() + F64::One), F64(16));
    EXPECT_EQ(b.Velocity, F64Vec2::Reflect(slowed, normal) * D("0.9"));
    EXPECT_LT(b.Velocity.y(), F64());
    EXPECT_LT(F64::Abs(b.Velocity.x() - slowed.x() * D("0.9")), F64(1024));
    // Pushed out to the contact distance plus 0.001.
    EXPECT_EQ(b.Position, moved + normal * ((contact - dist) + D("0.001")));
}

TEST(PoolMiniSimulator, CueBallIntoAPocketScratches) {
    test::BotTestTable t;
    const F64Vec3 p3 = t.pocketPositions[3];
    t.Add(0, V("0.9", "-0.3"));
    t.Add(4, V("-0.5", "0.2"));
    Sim sim(t);
    const F64Vec2 dir = F64Vec2::Normalize(p3.ToVec2() - V("0.9", "-0.3"));
    const auto r = sim.SimulateShot(dir * D("1.5"), 4, 500);
    EXPECT_TRUE(r.CueBallScratched);
    ASSERT_EQ(r.PocketedBallIds.size(), 1u);
    EXPECT_EQ(r.PocketedBallIds[0], 0);
    EXPECT_EQ(r.FirstBallHitId, -1);
    EXPECT_TRUE(sim.balls[0].IsPocketed);
}

TEST(PoolMiniSimulator, StepCapEndsTheRun) {
    test::BotTestTable t;
    t.Add(0, V("-1", "0"));
    Sim sim(t);
    sim.SimulateShot(V("1.6", "0"), -1, 10);
    // Ten steps of 0.01 s: about 0.16 m, the ball still rolling.
    EXPECT_GT(sim.balls[0].Position.x(), D("-0.85"));
    EXPECT_LT(sim.balls[0].Position.x(), D("-0.83"));
    EXPECT_GT(sim.balls[0].Velocity.x(), D("1.5"));
    Sim none(t);
    none.SimulateShot(V("1.6", "0"), -1, 0);
    EXPECT_EQ(none.balls[0].Position, V("-1", "0"));
}

TEST(PoolMiniSimulator, NoCueBallNoShot) {
    test::BotTestTable t;
    t.Add(3, V("0", "0"));
    Sim sim(t);
    const auto r = sim.SimulateShot(V("1", "0"), 3, 500);
    EXPECT_EQ(r.FirstBallHitId, -1);
    EXPECT_FALSE(r.HitTargetBall);
}

// Where the spin-free straight shot sends the object ball, in both models. The full step slides the struck
// ball first (sliding friction until it rolls at 5/7 of its speed), the mini simulator only rolls, so the
// object ball of the full step travels about half as far; the direction and the first contact agree.
struct Comparison {
    F64Vec2 miniEnd, fullEnd;
    int miniFirst = -1, fullFirst = -1;
    bool miniPotted = false, fullPotted = false;
};

Comparison Compare(F64Vec2 cue, F64Vec2 object, F64Vec2 velocity, F64 topSpin = F64()) {
    Comparison c;
    {
        test::BotTestTable t;
        t.Add(0, cue);
        t.Add(3, object);
        Sim sim(t);
        const auto r = sim.SimulateShot(velocity, 3, 5000);
        c.miniFirst = r.FirstBallHitId;
        c.miniEnd = sim.balls[1].Position;
        c.miniPotted = sim.balls[1].IsPocketed;
    }
    {
        test::BotTestTable t;
        t.Add(0, cue);
        PoolBall* three = t.Add(3, object);
        t.players = {PoolPlayer(ColorType::Open, "a", 1, true), PoolPlayer(ColorType::Open, "b", 2, false)};
        t.turnPlayer = &t.players[0];
        t.state = "OpenTable";
        t.shotNumber = 4;
        t.StrikeCueBall(velocity, topSpin, F64());
        for (int i = 0; i < 5000 && t.onShot; ++i) {
            t.Update();
            if (c.fullFirst == -1 && t.firstHitBall != nullptr) {
                c.fullFirst = t.firstHitBall->Id;
            }
        }
        c.fullEnd = three->Position.ToVec2();
        c.fullPotted = three->IsPocketed;
    }
    return c;
}

// Measured on this table: the object ball of the full step travels 0.50 to 0.58 of the mini simulator's
// distance when the cue ball is struck in natural roll (top spin 1), 0.12 to 0.21 when it is struck without
// spin (both balls slide first). Line and first contact agree exactly.
TEST(PoolMiniSimulator, AgreesWithTheFullStepOnAStraightShot) {
    struct Case {
        const char* top;
        const char* speed;
        float low, high;
    };
    const Case cases[] = {{"1", "0.3", 0.48f, 0.60f}, {"1", "0.4", 0.48f, 0.60f}, {"1", "0.5", 0.48f, 0.60f},
                          {"1", "0.55", 0.48f, 0.60f}, {"0", "0.4", 0.10f, 0.23f}, {"0", "0.5", 0.10f, 0.23f},
                          {"0", "0.55", 0.10f, 0.23f}};
    for (const Case& k : cases) {
        const Comparison c = Compare(V("-0.9", "0.1"), V("-0.5", "0.1"), V(k.speed, "0"), D(k.top));
        EXPECT_EQ(c.miniFirst, 3);
        EXPECT_EQ(c.fullFirst, 3);
        EXPECT_EQ(c.miniEnd.y(), D("0.1")) << k.speed;
        EXPECT_EQ(c.fullEnd.y(), D("0.1")) << k.speed;
        const float mini = c.miniEnd.x().Float() + 0.5f;
        const float full = c.fullEnd.x().Float() + 0.5f;
        EXPECT_GT(full / mini, k.low) << k.top << " " << k.speed << " mini " << mini << " full " << full;
        EXPECT_LT(full / mini, k.high) << k.top << " " << k.speed << " mini " << mini << " full " << full;
    }
    // At an angle the object ball leaves along the same line in both models.
    const F64Vec2 dir = F64Vec2::Normalize(V("0.8", "0.6"));
    const F64Vec2 cue = V("-0.8", "-0.4");
    const F64Vec2 object = cue + dir * D("0.3");
    const Comparison angled = Compare(cue, object, dir * D("0.5"), F64::One);
    const auto offLine = [&](F64Vec2 p) {
        const F64Vec2 d = p - object;
        return F64::Abs(d.x() * dir.y() - d.y() * dir.x());
    };
    EXPECT_LT(offLine(angled.miniEnd), D("0.0002"));
    EXPECT_LT(offLine(angled.fullEnd), D("0.0002"));
    EXPECT_GT(F64Vec2::Distance(angled.fullEnd, object), D("0.1"));
    // A short straight pot into pocket 3: both models drop the ball.
    test::BotTestTable t;
    const F64Vec2 pocket = t.pocketPositions[3].ToVec2();
    const F64Vec2 toPocket = F64Vec2::Normalize(pocket - V("0.6", "-0.2"));
    const Comparison pot = Compare(V("0.6", "-0.2"), V("0.6", "-0.2") + toPocket * D("0.2"), toPocket * C::MAX_POWER);
    EXPECT_TRUE(pot.miniPotted);
    EXPECT_TRUE(pot.fullPotted);
}

} // namespace
} // namespace sim
