#include "match/view/PhysicsTickManager.h"
#include "tests/match/support/TableCheck.h"

#include "engine/core/Log.h"
#include "sim/game/PoolGameManager.h"
#include "sim/game/TableStateHash.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace match::testing {
namespace {

using sim::F64;
using sim::F64Vec2;

// Two balls far apart, so a gentle shot rolls for a while without contact.
std::unique_ptr<sim::PoolGameManager> Table() {
    auto gm = std::make_unique<sim::PoolGameManager>("Training");
    auto root = MakeMatch({0, 1}, {R(-0.8f), R(0.9f)}, {0, R(0.4f)});
    EXPECT_TRUE(gm->InitializeBallsForTraining(*root).Ok());
    EXPECT_TRUE(gm->LoadMatchState(*root).Ok());
    return gm;
}

void Strike(sim::PoolGameManager& gm, float speed) { gm.StrikeCueBall(F64Vec2(R(speed), 0), F64(), F64()); }

class PhysicsTickTest : public ::testing::Test {
protected:
    // How many steps the ticked table has run: the moving ball makes every step's hash distinct.
    int StepsRun(const sim::PoolGameManager& ticked, float speed) {
        auto ref = Table();
        Strike(*ref, speed);
        const uint64_t target = sim::TableStateHash(ticked);
        for (int k = 0; k <= 400; ++k) {
            if (sim::TableStateHash(*ref) == target) {
                return k;
            }
            ref->Update();
        }
        return -1;
    }

    engine::LogCapture log;
};

TEST_F(PhysicsTickTest, WithoutAShotNothingMovesAndNothingIsOwed) {
    auto gm = Table();
    const uint64_t before = sim::TableStateHash(*gm);
    PhysicsTickManager tick(*gm);
    for (int i = 0; i < 10; ++i) {
        tick.Tick(1.0f);
    }
    EXPECT_EQ(sim::TableStateHash(*gm), before);
    EXPECT_EQ(tick.Timer(), 0.0f);
}

TEST_F(PhysicsTickTest, FramesBecomeWholeStepsOnly) {
    struct Case {
        const char* name;
        std::vector<float> frames;
        std::vector<int> stepsAfterEachFrame;
    };
    const Case cases[] = {
        {"three and a half steps", {0.035f}, {3}},
        // exactly one step waits for the next frame (strictly greater)
        {"exactly one step", {0.01f, 0.01f}, {0, 1}},
        {"a long frame is caught up in full", {1.0f}, {100}},
        {"remainders add up", {0.016f, 0.016f, 0.016f}, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto gm = Table();
        Strike(*gm, 1.5f);
        PhysicsTickManager tick(*gm);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            tick.Tick(c.frames[i]);
            EXPECT_EQ(StepsRun(*gm, 1.5f), c.stepsAfterEachFrame[i]) << "after frame " << i;
        }
        EXPECT_TRUE(gm->onShot);
    }
}

TEST_F(PhysicsTickTest, StepsOwedWhenTheShotEndsStillRunInThatFrame) {
    // How long a soft shot rolls.
    auto probe = Table();
    Strike(*probe, 0.2f);
    int shotSteps = 0;
    while (probe->onShot) {
        probe->Update();
        ++shotSteps;
    }
    ASSERT_GT(shotSteps, 5);

    // The end of the first shot strikes a second one at once: the frame's remaining steps drive it.
    auto gm = Table();
    Strike(*gm, 0.2f);
    gm->OnTurnEnd.Subscribe([&gm] { Strike(*gm, 1.0f); });
    PhysicsTickManager tick(*gm);
    tick.Tick((static_cast<float>(shotSteps) + 3.5f) * 0.01f);

    auto ref = Table();
    Strike(*ref, 0.2f);
    for (int i = 0; i < shotSteps; ++i) {
        ref->Update();
    }
    ASSERT_FALSE(ref->onShot);
    Strike(*ref, 1.0f);
    for (int i = 0; i < 3; ++i) {
        ref->Update();
    }
    EXPECT_EQ(sim::TableStateHash(*gm), sim::TableStateHash(*ref));
}

TEST_F(PhysicsTickTest, TheRemainderWaitsForTheNextShotUnlessReset) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "carried");
        auto gm = Table();
        Strike(*gm, 0.2f);
        PhysicsTickManager tick(*gm);
        while (gm->onShot) {
            tick.Tick(0.0155f);
        }
        const float left = tick.Timer();
        ASSERT_GT(left, 0.0f);
        ASSERT_LT(left, 0.01f);
        tick.Tick(1.0f); // no shot: nothing
        EXPECT_EQ(tick.Timer(), left);
        if (reset) {
            tick.Reset();
            EXPECT_TRUE(log.Contains("🔄 PhysicsTickManager Reset"));
        }
        const uint64_t atRest = sim::TableStateHash(*gm);
        Strike(*gm, 1.0f);
        const uint64_t struck = sim::TableStateHash(*gm);
        tick.Tick(0.0099f - left + 0.0002f);
        // Carried, the old remainder completes a step at once; after a reset the frame alone is too short.
        EXPECT_EQ(sim::TableStateHash(*gm) == struck, reset);
        EXPECT_NE(atRest, struck);
    }
}

} // namespace
} // namespace match::testing
