/*
 * Checks how aim, power and spin become 32.32 fixed-point force and spin, where 0x100000000 stands
 * for 1, and then what those numbers do on a simulated table. The first fixture compares the
 * calculator's output, and the copy of it in the network shot, with exact integers. The second
 * passes the output straight to StrikeCueBall and steps the table with Update to judge the motion.
 * In both, a table must be initialised and loaded with a match before a shot is calculated,
 * because the shot takes its number, called pocket and cue ball position from there.
 */
#include "match/view/ShotCalculator.h"
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TableCheck.h"

#include "match/view/InputState.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

#include <gtest/gtest.h>

namespace match::testing {
namespace {

class ShotCalculatorTest : public MatchTestEnv {
protected:
    // A table after the break: shot 3 is next, the cue ball at (-0.3, 0.1), pocket 4 called.
    std::unique_ptr<sim::PoolGameManager> Table(int shotNumber = 3) {
        auto gm = std::make_unique<sim::PoolGameManager>("Training");
        auto root = MakeMatch({0, 1}, {R(-0.3f), R(0.9f)}, {R(0.1f), R(0.4f)}, 1, shotNumber);
        // Set before the match is loaded, so that the loaded table carries the called pocket into
        // the shot.
        root->state->declaredPocket = 4;
        EXPECT_TRUE(gm->InitializeBallsForTraining(*root).Ok());
        EXPECT_TRUE(gm->LoadMatchState(*root).Ok());
        return gm;
    }
};

TEST_F(ShotCalculatorTest, GoldenRawValues) {
    struct Case {
        float power;
        engine::Vector2 aim;
        engine::Vector2 spin;
        std::int64_t x, y, top, side;
    };
    // Spin y becomes top spin and spin x side spin. For power 0.75 and aim (3, 4), the curve gives
    // 0.75^1.5 x 6.4 = 4.1569, and the unit aim (0.6, 0.8) splits it into 2.4942 and 3.3255, which
    // times 2^32 are the two integers listed. The low bits are zero because the values come from
    // floats, so a change in the float arithmetic can show up here.
    const Case cases[] = {
        {1.0f, {1, 0}, {0, 0}, 0x666666800, 0, 0, 0},      // full power: 1.6 x 4 table units per second
        {0.5f, {0, 1}, {0, 0}, 0, 0x243430C00, 0, 0},      // 0.5^1.5 x 1.6 x 4 = 2.2627
        {1.5f, {1, 0}, {0, 0}, 0x666666800, 0, 0, 0},      // the curved power is capped at full
        {0.25f, {-2, 0}, {0, 0}, -0xCCCCCD00LL, 0, 0, 0},    // the aim is normalised
        {0.75f, {3, 4}, {0, 0}, 10712306688, 14283074560, 0, 0},
        {0.0f, {1, 0}, {0, 0}, 0, 0, 0, 0},
        {0.5f, {0, 0}, {0, 0}, 0, 0, 0, 0},                // no aim: no force, still a shot
        {0.5f, {1, 0}, {0, 1}, 0x243430C00, 0, 0x100000000, 0},     // full top spin: factor 1
        {0.5f, {1, 0}, {0.6f, -0.8f}, 0x243430C00, 0, -0xCCCCCD00LL, 0x99999A00},
    };
    // One table serves all the cases, and each expects shot number 4, one after the loaded 3:
    // calculating a shot must not advance the table.
    auto gm = Table();
    ShotCalculator calc(*model);
    InputState input;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "power " << c.power << " aim (" << c.aim.x << ", " << c.aim.y << ")");
        input.Power = c.power;
        input.AimDirection = c.aim;
        input.Spin = c.spin;
        const auto result = calc.CalculateShot(input, *gm);
        EXPECT_EQ(result.ForceVector.RawX, c.x);
        EXPECT_EQ(result.ForceVector.RawY, c.y);
        EXPECT_EQ(result.TopSpin.Raw, c.top);
        EXPECT_EQ(result.SideSpin.Raw, c.side);
        const GameSockets::PoolShot& shot = result.NetworkShotData;
        EXPECT_EQ(shot.shotDirectionX, c.x);
        EXPECT_EQ(shot.shotDirectionY, c.y);
        EXPECT_EQ(shot.topSpin, c.top);
        EXPECT_EQ(shot.sideSpin, c.side);
        EXPECT_EQ(shot.shotNumber, 4);
        EXPECT_EQ(shot.declaredPocket, 4);
        EXPECT_EQ(shot.cueBallX, gm->cueBall->Position.RawX);
        EXPECT_EQ(shot.cueBallY, gm->cueBall->Position.RawY);
        EXPECT_EQ(shot.highlightedBallId, 0);
        EXPECT_EQ(shot.possiblePocketIndex, 0);
        EXPECT_EQ(shot.playerSkills, std::nullopt);
    }
}

TEST_F(ShotCalculatorTest, TheSceneSpinScaleAppliesPerAxis) {
    // The two factors differ so that swapped axes would show: side spin would come out as 2 and
    // top spin as -0.125.
    model->spinMultiplier = {0.25f, 2.0f};
    auto gm = Table();
    InputState input;
    input.Power = 1;
    input.Spin = {1.0f, -0.5f};
    const auto result = ShotCalculator(*model).CalculateShot(input, *gm);
    EXPECT_EQ(result.SideSpin.Raw, 0x40000000);  // x: 1 x 0.25
    EXPECT_EQ(result.TopSpin.Raw, -0x100000000); // y: -0.5 x 2
}

TEST_F(ShotCalculatorTest, TheBreakAddsARandomBoost) {
    // Shot number 0 makes the next shot the break. Without a boost full power gives 6.4; the
    // bounds below allow 0.16 to 0.48 on top.
    auto gm = Table(0);
    InputState input;
    input.Power = 1;
    // The same calculator is used for all 400 shots, so a boost drawn once per calculator would
    // leave a spread of zero and fail the last check.
    ShotCalculator calc(*model);
    float low = 10, high = 0;
    for (int i = 0; i < 400; ++i) {
        const auto result = calc.CalculateShot(input, *gm);
        // X alone is the whole speed only because the input's default aim points along the x axis.
        const float speed = sim::F64(result.ForceVector.RawX).Float();
        low = std::min(low, speed);
        high = std::max(high, speed);
        EXPECT_EQ(result.NetworkShotData.shotNumber, 1);
    }
    EXPECT_GE(low, 6.56f - 1e-4f);
    EXPECT_LE(high, 6.88f + 1e-4f);
    EXPECT_GT(high - low, 0.25f) << "the boost is drawn anew for every break";
}

// A plain C++ cast of infinity or NaN to an integer is undefined, so the result is pinned here.
// The finite case is -0.5 x 2^32.
TEST_F(ShotCalculatorTest, InfinitePowerGivesTheMostNegativeRawValue) {
    EXPECT_EQ(ShotCalculator::Raw(std::numeric_limits<float>::infinity()), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ShotCalculator::Raw(std::nanf("")), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ShotCalculator::Raw(-0.5f), -0x80000000LL);
}

// The chosen spin scale of the scene model, checked on the table itself.
class SpinScaleTest : public MatchTestEnv {
protected:
    // Each call replaces the table, so references and ball pointers from an earlier call are dead.
    // Shot number 2 is past the break, which keeps its random boost out of the strike.
    sim::PoolGameManager& Load(std::vector<int> ids, std::vector<std::int64_t> xs, std::vector<std::int64_t> ys) {
        gm = std::make_unique<sim::PoolGameManager>("Training");
        auto root = MakeMatch(ids, xs, ys, 1, 2);
        EXPECT_TRUE(gm->InitializeBallsForTraining(*root).Ok());
        EXPECT_TRUE(gm->LoadMatchState(*root).Ok());
        return *gm;
    }
    void Strike(engine::Vector2 aim, float power, float spinY) {
        InputState input;
        input.AimDirection = aim;
        input.Power = power;
        input.Spin = {0, spinY};
        const auto shot = ShotCalculator(*model).CalculateShot(input, *gm);
        gm->StrikeCueBall(shot.ForceVector, shot.TopSpin, shot.SideSpin);
    }
    std::unique_ptr<sim::PoolGameManager> gm;
};

TEST_F(SpinScaleTest, FullTopSpinIsANaturalRoll) {
    Load({0, 1}, {R(-0.9f), R(0.9f)}, {0, R(0.5f)});
    Strike({1, 0}, 0.6f, 1.0f);
    // Rolling from the first step: the spin matches the speed (v = w r), so the cloth never makes it slide.
    for (int i = 0; i < 20; ++i) {
        gm->Update();
        // This is the speed of the ball's lowest point over the cloth. Rolling along +x needs a
        // negative y rotation of the same size, so at 2.97 forward the spin term is -2.97 and the
        // sum is zero.
        const float slip = gm->cueBall->Velocity.X().Float() +
                           gm->cueBall->RotationSpeed.Y().Float() * sim::PoolConstants::BALL_RADIUS.Float();
        EXPECT_NEAR(slip, 0.0f, 1e-4f) << "step " << i;
    }
}

TEST_F(SpinScaleTest, FullDrawAtFullPowerComesBackAcrossTheTable) {
    // A full hit along the diagonal: the object ball drops in the far corner, the drawn cue ball runs back.
    const engine::Vector2 d = engine::Vector2{2, 1}.Normalized();
    const engine::Vector2 object{0.3f, 0.15f};
    // The run without spin is the control: it shows that the return comes from the draw and not
    // from the collision.
    for (float spinY : {-1.0f, 0.0f}) {
        SCOPED_TRACE(spinY);
        const engine::Vector2 cue = object - d * 0.3f;
        Load({0, 1}, {R(cue.x), R(object.x)}, {R(cue.y), R(object.y)});
        Strike(d, 1.0f, spinY);
        bool hit = false;
        engine::Vector2 contact;
        float back = 0;
        while (gm->onShot) {
            gm->Update();
            const engine::Vector2 p{gm->cueBall->Position.X().Float(), gm->cueBall->Position.Y().Float()};
            // The object ball starts at rest, so the first step that leaves it moving is the
            // contact, measured at the end of that step.
            if (!hit && gm->allBalls[1]->Velocity != sim::F64Vec3()) {
                hit = true;
                contact = p;
            }
            if (hit && !gm->cueBall->IsPocketed) {
                // The projection on the reversed aim is positive once the cue ball is behind the
                // contact point, and the maximum keeps its furthest return.
                back = std::max(back, -engine::Vector2::Dot(p - contact, d));
            }
        }
        EXPECT_TRUE(gm->allBalls[1]->IsPocketed);
        if (spinY < 0) {
            // Back over the whole diagonal into the opposite corner: more than a table length of travel.
            EXPECT_GT(back, 1.7f);
            EXPECT_TRUE(gm->ballInHand) << "the cue ball dropped";
        } else {
            EXPECT_LT(back, 0.05f) << "without spin a full hit stops the cue ball";
        }
    }
}

} // namespace
} // namespace match::testing
