/*
 * Measures the JSON layer on one full match, read from a test fixture. ParseMatchRoot goes from
 * text to struct in one call, while ParseJsonOnly and ReadTreeOnly time the text-to-tree and
 * tree-to-struct steps apart, which shows where the time goes. ToJsonOnly likewise stops at the
 * tree, for comparison with the two Write benchmarks. Inputs are prepared before each loop, so
 * file reading is never timed.
 */
#include "sim/state/InterfaceObjectsJson.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace pj = pool::json;

std::string FullMatchText() {
    // POOL_SOURCE_DIR has to point at the source tree, since the fixture is found from there and
    // not from the working directory.
    std::ifstream in(std::string(POOL_SOURCE_DIR) + "/tests/sim/state/fixtures/match_full.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    // Compact, as the socket delivers it.
    return pj::Dump(pj::ParseJson(s.str()).Value());
}

GameSockets::MatchRoot FullMatch() { return pj::Parse<GameSockets::MatchRoot>(FullMatchText()).Value(); }

void ParseMatchRoot(benchmark::State& state) {
    const std::string text = FullMatchText();
    for (auto _ : state) {
        auto r = pj::Parse<GameSockets::MatchRoot>(text);
        benchmark::DoNotOptimize(r);
    }
    // Gives bytes per second of compact text: 1000 iterations over 20,000 bytes count as
    // 20,000,000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(ParseMatchRoot)->Unit(benchmark::kMicrosecond);

void WriteMatchRootCompact(benchmark::State& state) {
    const auto match = FullMatch();
    for (auto _ : state) {
        std::string text = pj::Write(match);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(WriteMatchRootCompact)->Unit(benchmark::kMicrosecond);

void WriteMatchRootIndented(benchmark::State& state) {
    const auto match = FullMatch();
    for (auto _ : state) {
        std::string text = pj::Write(match, pj::Format::Indented);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(WriteMatchRootIndented)->Unit(benchmark::kMicrosecond);

void DeepCloneMatchRoot(benchmark::State& state) {
    const auto match = FullMatch();
    for (auto _ : state) {
        // The copy is destroyed at the end of each pass, so the time includes freeing it.
        auto copy = GameSockets::DeepClone(match);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(DeepCloneMatchRoot)->Unit(benchmark::kMicrosecond);

void ParseShot(benchmark::State& state) {
    GameSockets::PoolShot shot;
    // Both values lie outside the 32-bit range (5368709120 is above 2^32 = 4294967296), so the
    // fields are parsed as wide integers.
    shot.cueBallX = -5454608465;
    shot.shotDirectionX = 5368709120;
    const std::string text = pj::Write(shot);
    for (auto _ : state) {
        auto r = pj::Parse<GameSockets::PoolShot>(text);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(ParseShot)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {
void ParseJsonOnly(benchmark::State& state) {
    const std::string text = FullMatchText();
    for (auto _ : state) {
        auto r = pj::ParseJson(text);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(ParseJsonOnly)->Unit(benchmark::kMicrosecond);
void ReadTreeOnly(benchmark::State& state) {
    // One tree serves all iterations, so only the conversion to the struct is timed.
    const auto tree = pj::ParseJson(FullMatchText()).Value();
    for (auto _ : state) {
        auto r = pj::Read<GameSockets::MatchRoot>(tree);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(ReadTreeOnly)->Unit(benchmark::kMicrosecond);
void ToJsonOnly(benchmark::State& state) {
    const auto match = FullMatch();
    for (auto _ : state) {
        auto j = pj::ToJson(match);
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(ToJsonOnly)->Unit(benchmark::kMicrosecond);
} // namespace
