// Whole headless matches on one core: the match scene, both computer players, every frame at 1/60 s of
// virtual time, as matchtool plays them (its lines are built but not printed).
#include "tools/matchtool/HeadlessMatch.h"

#include <benchmark/benchmark.h>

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

} // namespace
