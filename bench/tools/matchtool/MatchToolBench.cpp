// Whole headless matches on one core: the match scene, both computer players, every frame at 1/60 s of
// virtual time, as matchtool plays them (its lines are built but not printed).
#include "tools/matchtool/HeadlessMatch.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_MatchToolGame(benchmark::State& state) {
    uint32_t seed = 1;
    double shots = 0;
    double games = 0;
    double unfinished = 0;
    for (auto _ : state) {
        tools::HeadlessMatch::Options options;
        options.seed = seed++;
        const tools::HeadlessMatch::Outcome outcome =
            tools::HeadlessMatch::Run(options, [](const std::string& line) { benchmark::DoNotOptimize(line.data()); });
        if (!outcome.error.empty()) {
            state.SkipWithError(outcome.error.c_str());
            break;
        }
        shots += outcome.shots;
        games += 1;
        unfinished += outcome.winner ? 0 : 1; // stopped at the shot limit
    }
    state.counters["games_per_s"] = benchmark::Counter(games, benchmark::Counter::kIsRate);
    state.counters["shots_per_game"] = benchmark::Counter(games > 0 ? shots / games : 0);
    state.counters["unfinished"] = benchmark::Counter(unfinished);
}
BENCHMARK(BM_MatchToolGame)->Unit(benchmark::kMillisecond)->MinTime(5.0);

// `matchtool --seed 1`, whole (the last argument, far above its shots) and cut off after fewer shots: the time per
// shot stays the same when a match is only as long as its shots make it.
void BM_MatchToolSeedOne(benchmark::State& state) {
    int shots = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tools::HeadlessMatch::Options options;
        options.seed = 1;
        options.maxShots = static_cast<int>(state.range(0));
        const tools::HeadlessMatch::Outcome outcome =
            tools::HeadlessMatch::Run(options, [](const std::string& line) { benchmark::DoNotOptimize(line.data()); });
        if (!outcome.error.empty()) {
            state.SkipWithError(outcome.error.c_str());
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        shots = outcome.shots;
    }
    state.SetComplexityN(shots);
    state.counters["shots"] = benchmark::Counter(shots);
    const double played = static_cast<double>(state.iterations()) * shots;
    state.counters["ms_per_shot"] = benchmark::Counter(played > 0 ? seconds * 1e3 / played : 0);
}
BENCHMARK(BM_MatchToolSeedOne)
    ->Arg(5)
    ->Arg(10)
    ->Arg(15)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->Complexity(benchmark::oN);

} // namespace
