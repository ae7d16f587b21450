// One frame of the headless match core while a shot runs, against the physics steps of that frame alone.
#include "tests/match/support/CoreView.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "match/modes/OfflineStrategy.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/GameplayModel.h"
#include "sim/game/LiveOrder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;

GameSockets::PoolShot Break() {
    GameSockets::PoolShot shot;
    shot.shotNumber = 1;
    shot.declaredPocket = -1;
    shot.cueBallX = -2727304232;
    shot.shotDirectionX = static_cast<std::int64_t>(6.4f * 4294967296.0f);
    shot.shotDirectionY = static_cast<std::int64_t>(0.08f * 4294967296.0f);
    return shot;
}

// A break from the baseline, played through the frame loop at 60 frames per second: the physics tick with the
// steps owed, the local referee waiting for rest, a state that arrived during the shot waiting to be
// reconciled. The same break stepped directly gives the physics' own share.
void BM_MatchFrameWhileAShotRuns(benchmark::State& state) {
    const auto temp = std::filesystem::temp_directory_path() / "pool-match-bench";
    std::filesystem::create_directories(temp);
    engine::Paths::SetPersistentDataPath(temp / "data");
    engine::Paths::SetContentPath(std::filesystem::path(POOL_SOURCE_DIR) / "content");
    engine::Prefs::UseFile(temp / "prefs.json");
    engine::LogCapture quiet;
    engine::ManualClock clock;
    engine::Application app(&clock);
    auto* model = engine::GameObject::Create("Model")->AddComponent<match::GameplayModel>();
    match::OfflineGameProvider provider;
    match::testing::CoreView view(match::GameMode::Offline, model, &provider);
    const match::MatchRootPtr start = match::OfflineStrategy().CreateMatchRoot();

    double frames = 0;
    double overheadNs = 0;
    for (auto _ : state) {
        view.InitializeGame(start);
        view.Play(Break());
        view.MatchStateProxy(start);
        int shotFrames = 0;
        const auto t0 = Clock::now();
        while (view.gameManager->onShot) {
            app.Step(1.0 / 60.0);
            ++shotFrames;
        }
        const auto t1 = Clock::now();

        sim::PoolGameManager direct("Offline");
        (void)direct.LoadMatchState(*start);
        sim::FollowListedOrder(direct, *start->state->onTableBalls);
        const GameSockets::PoolShot b = Break();
        direct.cueBall->Position = sim::F64Vec3(b.cueBallX, b.cueBallY, std::int64_t{0});
        const auto t2 = Clock::now();
        direct.StrikeCueBall(sim::F64Vec2(b.shotDirectionX, b.shotDirectionY), sim::F64(), sim::F64());
        while (direct.onShot) {
            direct.Update();
        }
        const auto t3 = Clock::now();
        frames += shotFrames;
        overheadNs += std::chrono::duration<double, std::nano>((t1 - t0) - (t3 - t2)).count();
        for (int i = 0; i < 10; ++i) {
            app.Step(1.0 / 60.0); // the answer and the reconciliation, outside the measured frames
        }
    }
    state.counters["frames_per_shot"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["overhead_us_per_frame"] = benchmark::Counter(overheadNs / 1000.0 / frames);
    engine::Paths::Reset();
}
BENCHMARK(BM_MatchFrameWhileAShotRuns)->Unit(benchmark::kMillisecond);

} // namespace
