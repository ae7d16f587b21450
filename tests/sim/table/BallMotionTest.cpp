/*
 * Runs a single ball with no table around it and checks its motion from strike through slide, roll
 * and spin decay to exact rest. StrikeAndRunToRest calls ApplyShot, then repeats Update with the
 * fixed timestep, while Slides sorts each step by the state it starts from. Numbers are 32.32
 * fixed point and F64(n) takes a raw value, so results can be compared bit for bit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/table/PoolBall.h"
#include "sim/table/PoolConstants.h"
#include "sim/table/SimLog.h"

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;
using sim::PoolBall;
using C = sim::PoolConstants;

namespace {

PoolBall FreeBall() { return PoolBall(0, F64Vec3(), C::BALL_RADIUS, nullptr); }

// Finds the slip at the contact point: velocity plus radius times the cross product of the
// downward axis and the spin, from which spin about z drops out. After a strike of speed v the
// slip is v * (1 - top) along the shot, so top 0 slips at full speed, top 1 not at all and top 2
// backwards. Slip up to skid_threshhold, 0.05, counts as rolling.
bool Slides(const PoolBall& b) {
    const F64Vec3 c = F64Vec3::Cross(-F64Vec3(0, 0, sim::Fixed64::One), b.RotationSpeed);
    return F64Vec3::Length(b.Velocity + b.Radius * c) > C::skid_threshhold;
}

struct MotionRun {
    int slideSteps = 0;
    int rollSteps = 0;
    bool slidAfterRolling = false;
    bool speedRose = false;
};

MotionRun StrikeAndRunToRest(PoolBall& ball, F64Vec2 power, F64 top, F64 side) {
    ball.ApplyShot(power, top, side);
    MotionRun run;
    F64 lastSpeed = F64Vec3::Length(ball.Velocity);
    // Both vectors must be exactly zero, since side spin can outlast the travel. The cap of 5000
    // steps, 50 simulated seconds, ends the loop for a ball that never settles; the callers'
    // checks for zero then fail.
    for (int step = 0; step < 5000 && (ball.Velocity != F64Vec3() || ball.RotationSpeed != F64Vec3()); ++step) {
        const bool slides = Slides(ball);
        if (slides) {
            run.slidAfterRolling |= run.rollSteps > 0;
            ++run.slideSteps;
        } else {
            ++run.rollSteps;
        }
        ball.Update(C::PHYSICS_TIMESTEP);
        const F64 speed = F64Vec3::Length(ball.Velocity);
        run.speedRose |= speed > lastSpeed + F64(64);
        lastSpeed = speed;
    }
    return run;
}

TEST(BallMotion, StunShotSlidesThenRollsThenStopsExactly) {
    PoolBall ball = FreeBall();
    const F64Vec2 power(F64::FromDecimal4("1.2"), F64::FromDecimal4("-0.5"));
    const MotionRun run = StrikeAndRunToRest(ball, power, F64(), F64());
    EXPECT_GT(run.slideSteps, 5);
    EXPECT_GT(run.rollSteps, 50);
    EXPECT_FALSE(run.slidAfterRolling);
    EXPECT_FALSE(run.speedRose);
    EXPECT_EQ(ball.Velocity, F64Vec3());
    EXPECT_EQ(ball.RotationSpeed, F64Vec3());
    EXPECT_FALSE(ball.IsMoving());
    // it moved along the strike direction
    EXPECT_GT(ball.Position.RawX, 0);
    EXPECT_LT(ball.Position.RawY, 0);
    EXPECT_EQ(ball.Position.RawZ, 0);
}

TEST(BallMotion, NaturalRollKeepsRollingAndLosesTheRollingDecelerationEachStep) {
    PoolBall ball = FreeBall();
    ball.ApplyShot(F64Vec2(F64::One, F64()), F64::One, F64());
    EXPECT_FALSE(Slides(ball));
    // 0.0115 * 9.8 * 0.01 is about 0.00113 of speed lost per step, so the ball still rolls at
    // about 0.977 after the twenty steps.
    const F64 decel = C::Mu_roll * C::gr * C::PHYSICS_TIMESTEP;
    for (int i = 0; i < 20; ++i) {
        ASSERT_FALSE(Slides(ball)) << i;
        const F64 before = F64Vec3::Length(ball.Velocity);
        ball.Update(C::PHYSICS_TIMESTEP);
        const F64 after = F64Vec3::Length(ball.Velocity);
        EXPECT_LE(F64::Abs(after - (before - decel)).Raw, 64) << i;
    }
    const MotionRun run = StrikeAndRunToRest(ball, F64Vec2(F64::One, F64()), F64::One, F64());
    EXPECT_EQ(run.slideSteps, 0);
    EXPECT_EQ(ball.Velocity, F64Vec3());
}

TEST(BallMotion, DrawAndSideSpinShotsComeToExactRest) {
    // Top and side are multiples of speed / radius. At speed 1 the first slip is 3 for top -2 and
    // -1 for top 2. Backward slip lets friction push the ball forward, so speed may rise here and
    // speedRose is not checked.
    const std::pair<int, int> spins[] = {{-2, 0}, {2, 0}, {0, 1}, {-1, -1}, {3, 2}};
    for (const auto& [top, side] : spins) {
        PoolBall ball = FreeBall();
        const MotionRun run = StrikeAndRunToRest(ball, F64Vec2(F64::FromDecimal4("-0.8"), F64::FromDecimal4("0.6")),
                                           F64::FromInt(top), F64::FromInt(side));
        EXPECT_EQ(ball.Velocity, F64Vec3()) << top << "," << side;
        EXPECT_EQ(ball.RotationSpeed, F64Vec3()) << top << "," << side;
        EXPECT_FALSE(run.slidAfterRolling) << top << "," << side;
    }
}

TEST(BallMotion, SideSpinIsClampedBeforeAnythingElse) {
    PoolBall ball = FreeBall();
    ball.RotationSpeed = F64Vec3(F64(), F64(), F64::FromInt(100));
    ball.Update(C::PHYSICS_TIMESTEP);
    // About 0.08 rad/s. The comparison is exact, so regrouping these factors could change the last
    // raw digits.
    const F64 decay = ((5 * C::Mu_spin) * C::gr * C::PHYSICS_TIMESTEP) / (2 * C::BALL_RADIUS);
    // 100 is cut to 68 and then decays by one step; decaying first would leave exactly 68.
    EXPECT_EQ(ball.RotationSpeed.z(), F64::FromInt(68) - decay);
    EXPECT_EQ(ball.Velocity, F64Vec3()); // pure side spin does not move the ball
    ball.RotationSpeed = F64Vec3(F64(), F64(), F64::FromInt(-70));
    ball.Update(C::PHYSICS_TIMESTEP);
    EXPECT_EQ(ball.RotationSpeed.z(), F64::FromInt(-68) + decay);
}

TEST(BallMotion, SmallVelocityAndSpinSnapToZero) {
    PoolBall ball = FreeBall();
    // spin just under 0.001 rad/s, no motion: snapped in the same update
    ball.RotationSpeed = F64Vec3(F64(), F64(), F64(4294967 - 10));
    // With a zero timestep there is no decay, so only the snap can change the spin.
    ball.Update(F64());
    EXPECT_EQ(ball.RotationSpeed, F64Vec3());
    // The length is taken from floored squares, so a spin a few raw units above 0.001 still snaps...
    ball.RotationSpeed = F64Vec3(F64(), F64(), F64(4294967 + 10));
    // 4294977 squared floors to 4294 raw, whose root is about 4294483, below the limit of 4294967.
    ball.Update(F64());
    EXPECT_EQ(ball.RotationSpeed, F64Vec3());
    // ...while one whose floored square reaches 0.001^2 survives.
    ball.RotationSpeed = F64Vec3(F64(), F64(), F64(4295100));
    // The floored square is now 4295, whose root is about 4294983, just over the limit.
    ball.Update(F64());
    EXPECT_EQ(ball.RotationSpeed.z().Raw, 4295100);
    EXPECT_EQ(ball.frameRemainingTime, F64());
    ball.frameRemainingTime = C::PHYSICS_TIMESTEP;
    ball.Update(F64(1000));
    EXPECT_EQ(ball.frameRemainingTime.Raw, C::PHYSICS_TIMESTEP.Raw - 1000);
}

TEST(BallMotion, ZeroStrikeLeavesTheBallStill) {
    PoolBall ball = FreeBall();
    std::vector<float> speeds;
    ball.OnShotCueBall.Subscribe([&](float s) { speeds.push_back(s); });
    // A zero vector has no direction, so the spin must come out zero even with top and side at
    // one. The event is still raised once, with speed 0.
    ball.ApplyShot(F64Vec2(), F64::One, F64::One);
    EXPECT_EQ(ball.Velocity, F64Vec3());
    EXPECT_EQ(ball.RotationSpeed, F64Vec3());
    EXPECT_EQ(speeds, std::vector<float>{0.0f});
}

TEST(BallMotion, StrikeSetsVelocityAndSpinFromThePowerVector) {
    PoolBall ball = FreeBall();
    const F64Vec2 power(F64::FromInt(3), F64::FromInt(4));
    ball.ApplyShot(power, F64::FromInt(2), F64::Half);
    EXPECT_EQ(ball.Velocity, F64Vec3(F64::FromInt(3), F64::FromInt(4), F64()));
    // Speed 5 over radius 0.037 gives w of about 135 rad/s, and n is (0.6, 0.8), so the expected
    // spin is roughly (216, -162, 67.6).
    const F64 w = power.magnitude() / C::BALL_RADIUS;
    const F64Vec2 n = F64Vec2::Normalize(power);
    EXPECT_EQ(ball.RotationSpeed, F64Vec3(F64::FromInt(2) * w * n.y(), F64::FromInt(-2) * w * n.x(), F64::Half * w));
}

TEST(BallMotion, KindsByIdAndEvents) {
    EXPECT_EQ(PoolBall(0, F64Vec3(), C::BALL_RADIUS, nullptr).colorType, sim::ColorType::White);
    EXPECT_EQ(PoolBall(1, F64Vec3(), C::BALL_RADIUS, nullptr).colorType, sim::ColorType::Solids);
    EXPECT_EQ(PoolBall(8, F64Vec3(), C::BALL_RADIUS, nullptr).colorType, sim::ColorType::Black);
    EXPECT_EQ(PoolBall(15, F64Vec3(), C::BALL_RADIUS, nullptr).colorType, sim::ColorType::Stripes);
    static_assert(std::is_same_v<PoolBall::ColorType, sim::ColorType>);

    PoolBall ball = FreeBall();
    EXPECT_EQ(ball.Mass, C::STANDARD_MASS);
    int gravity = 0, pocketed = 0;
    ball.OnHoleGravity.Subscribe([&] { ++gravity; });
    ball.OnPocketed.Subscribe([&] { ++pocketed; });
    ball.HoleGravity();
    // The second call raises nothing: the event fires once and OnHoleEventTriggered records it.
    ball.HoleGravity();
    EXPECT_EQ(gravity, 1);
    EXPECT_TRUE(ball.OnHoleEventTriggered);

    ball.Velocity = F64Vec3(F64::One, F64(), F64());
    std::vector<sim::CollisonType> hits;
    std::vector<sim::Vector3> velocities;
    ball.OnCollision.Subscribe([&](sim::CollisonType t, sim::Vector3 v) {
        hits.push_back(t);
        velocities.push_back(v);
    });
    ball.Collision(sim::CollisonType::Wall);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0], sim::CollisonType::Wall);
    EXPECT_EQ(velocities[0], (sim::Vector3{1.0f, 0.0f, 0.0f}));

    // The ball still has speed 1 here, so the zero velocity below is Pocket's doing.
    ball.Pocket(F64Vec3(F64::One, F64::One, C::POCKET_RADIUS), 3, "test");
    EXPECT_TRUE(ball.IsPocketed);
    EXPECT_EQ(ball.pocketNumber, 3);
    EXPECT_EQ(ball.Velocity, F64Vec3());
    EXPECT_EQ(pocketed, 1);
    EXPECT_EQ(ball.rackPos(), -1);
}

TEST(BallMotion, StopZeroesAndLogs) {
    std::vector<std::string> lines;
    auto previous = sim::SimLog::SetSink([&](std::string_view line, sim::SimLog::Level) { lines.emplace_back(line); });
    PoolBall ball = FreeBall();
    ball.Velocity = F64Vec3(F64::One, F64::One, F64());
    ball.RotationSpeed = F64Vec3(F64::One, F64::One, F64::One);
    ball.Stop("ball view");
    // The sink refers to lines, so it must be replaced before lines is destroyed.
    sim::SimLog::SetSink(std::move(previous));
    EXPECT_EQ(ball.Velocity, F64Vec3());
    EXPECT_EQ(ball.RotationSpeed, F64Vec3());
    EXPECT_EQ(lines, std::vector<std::string>{" ****   STOP ball view"});
}

TEST(BallMotion, BallInTableUsesSixRadiiBeyondTheCloth) {
    PoolBall ball = FreeBall();
    // Along x this is 1.27 + 0.222 = 1.492. The edge itself is inside, one raw unit more is
    // outside.
    const F64 edge = C::TABLE_WIDTH / 2 + 6 * C::BALL_RADIUS;
    ball.Position = F64Vec3(edge, F64(), F64());
    EXPECT_TRUE(ball.BallInTable());
    ball.Position = F64Vec3(edge + F64(1), F64(), F64());
    EXPECT_FALSE(ball.BallInTable());
    ball.Position = F64Vec3(F64(), -(C::TABLE_HEIGHT / 2 + 6 * C::BALL_RADIUS) - F64(1), F64());
    EXPECT_FALSE(ball.BallInTable());
    ball.IsPocketed = true;
    EXPECT_TRUE(ball.BallInTable());
}

} // namespace
