/*
 * Times the table simulation by driving PoolGameManager directly, with no frame loop or rendering.
 * One benchmark measures single Update calls while balls roll; the other two strike the cue ball
 * and call Update until onShot goes false, so their figure is a whole shot. Tables are built
 * before the loop or while the timer is paused, so setup stays out of the results.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"

using sim::F64;
using sim::F64Vec2;
using sim::F64Vec3;

namespace {

std::unique_ptr<sim::PoolGameManager> Table() {
    auto gm = std::make_unique<sim::PoolGameManager>("Offline");
    gm->players = {sim::PoolPlayer(sim::ColorType::Open, "a", 1, false),
                   sim::PoolPlayer(sim::ColorType::Open, "b", 2, false)};
    // turnPlayer points at an element of players, so it is set after the list is filled, and the
    // list must not be replaced afterwards.
    gm->turnPlayer = &gm->players[0];
    return gm;
}

// One step with all 16 balls rolling in different directions.
void BM_StepSixteenMoving(benchmark::State& state) {
    auto gm = Table();
    int k = 0;
    for (sim::PoolBall* b : gm->balls) {
        // The index spreads the directions: ball 0 gets (-2, -0.5) and ball 4 gets (2, 0). The
        // spin axis is at right angles to the velocity, with a surface speed equal to the ball's
        // speed.
        const F64 vx = F64::FromInt(1) * ((k % 5) - 2);
        const F64 vy = F64::Half * ((k % 3) - 1);
        b->Velocity = F64Vec3(vx, vy, F64());
        b->RotationSpeed = F64Vec3(vy / b->Radius, (-vx) / b->Radius, F64());
        ++k;
    }
    // A copy of the list, so that start[i] and saved[i] stay the same ball whatever Update does to
    // gm->balls.
    const auto start = gm->balls;
    std::vector<std::pair<F64Vec3, F64Vec3>> saved;
    for (sim::PoolBall* b : start) {
        saved.push_back({b->Position, b->Velocity});
    }
    int steps = 0;
    for (auto _ : state) {
        gm->Update();
        if (++steps == 20) { // keep the balls in motion and on the table
            state.PauseTiming();
            for (size_t i = 0; i < start.size(); ++i) {
                start[i]->Position = saved[i].first;
                start[i]->Velocity = saved[i].second;
            }
            steps = 0;
            state.ResumeTiming();
        }
    }
}

void BM_BreakToRest(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // A shot scatters the balls, so each iteration needs a new table.
        auto gm = Table();
        state.ResumeTiming();
        gm->StrikeCueBall(F64Vec2(F64::FromInt(6), F64(4294967)), F64(), F64());
        while (gm->onShot) {
            gm->Update();
        }
        benchmark::DoNotOptimize(gm->balls.data());
    }
}

// An ordinary shot: a cut at 2 m/s on a table with a few balls, to rest; reported as shots per second.
void BM_OrdinaryShot(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto gm = std::make_unique<sim::PoolGameManager>("Tutorial");
        (void)gm->InitializeBallsFromLayout({0, 3, 9, 12, 5, 14, 8}, {-2147483648LL, 0, 858993459, -858993459, 1717986918, 2147483648LL, 1288490188},
                                      {0, 42949672, 429496729, -429496729, -858993459, 858993459, 0});
        gm->players = {sim::PoolPlayer(sim::ColorType::Open, "a", 1, false),
                       sim::PoolPlayer(sim::ColorType::Open, "b", 2, false)};
        gm->turnPlayer = &gm->players[0];
        gm->shotNumber = 3;
        state.ResumeTiming();
        gm->StrikeCueBall(F64Vec2(F64::FromInt(2), F64(85899345)), F64::Half, F64());
        while (gm->onShot) {
            gm->Update();
        }
        benchmark::DoNotOptimize(gm->balls.data());
    }
    // kIsRate divides by the measured time, which leaves out the pauses: 500 shots in 2 s give
    // 250.
    state.counters["shots_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_StepSixteenMoving);
BENCHMARK(BM_BreakToRest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrdinaryShot)->Unit(benchmark::kMicrosecond);

} // namespace
