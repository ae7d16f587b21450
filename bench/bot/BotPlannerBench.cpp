#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "sim/bot/PoolBotPlanner.h"
#include "sim/bot/PoolMiniSimulator.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/PoolConstants.h"
#include "sim/table/SimLog.h"

namespace {

using namespace sim;

struct Spot {
    int id;
    const char* x;
    const char* y;
};

// A table in mid-game or a crowded one, laid out from decimals; the bot (player 1) is on turn.
std::unique_ptr<PoolGameManager> Table(const std::vector<Spot>& spots, const char* state, ColorType botGroup) {
    auto gm = std::make_unique<PoolGameManager>("Tutorial");
    std::vector<int> ids;
    std::vector<int64_t> xs, ys;
    for (const Spot& s : spots) {
        ids.push_back(s.id);
        xs.push_back(F64::FromDecimal4(s.x).Raw);
        ys.push_back(F64::FromDecimal4(s.y).Raw);
    }
    (void)gm->InitializeBallsFromLayout(ids, xs, ys);
    const ColorType other = botGroup == ColorType::Solids ? ColorType::Stripes : ColorType::Solids;
    gm->players = {PoolPlayer(botGroup, "bot", 1, true), PoolPlayer(other, "p", 2, false)};
    gm->turnPlayer = &gm->players[0];
    gm->state = state;
    gm->shotNumber = 9;
    gm->ballInHand = false;
    return gm;
}

// A typical table after a few shots: a handful of open pots among scattered balls.
std::unique_ptr<PoolGameManager> MidGame() {
    return Table({{0, "-0.4", "0.1"},   {1, "0.5", "0.3"},   {2, "-0.9", "-0.4"}, {4, "0.2", "-0.45"},
                  {6, "1.0", "0.1"},    {8, "0.1", "0.05"},  {9, "-0.6", "0.45"}, {11, "0.7", "-0.2"},
                  {13, "-1.1", "0.1"},  {15, "0.35", "0.5"}},
                 "Decided", ColorType::Solids);
}

// Every ball still on the table in clusters, the cue ball boxed in: most lines are blocked, so the
// cascade runs through every stage it has.
std::unique_ptr<PoolGameManager> Crowded() {
    return Table({{0, "0", "0"},         {9, "0.076", "0"},     {10, "-0.076", "0"},  {11, "0", "0.076"},
                  {12, "0", "-0.076"},   {13, "0.054", "0.054"}, {14, "-0.054", "0.054"}, {15, "0.054", "-0.054"},
                  {1, "0.9", "0.3"},     {2, "0.976", "0.3"},   {3, "0.9", "0.376"},  {4, "-0.9", "-0.3"},
                  {5, "-0.976", "-0.3"}, {6, "-0.9", "-0.376"}, {7, "0.5", "-0.5"},   {8, "-0.5", "0.5"}},
                 "Decided", ColorType::Solids);
}

// A full table in open play: seven solids, seven stripes and the black spread out, so that every bank,
// kick and combo candidate has open lines and reaches its confirming simulation.
std::unique_ptr<PoolGameManager> OpenFull() {
    return Table({{0, "-0.7", "0"},     {1, "-0.2", "0.35"}, {2, "0.3", "-0.3"}, {3, "0.8", "0.4"},
                  {4, "-0.9", "-0.45"}, {5, "0.1", "0.05"},  {6, "0.95", "-0.2"}, {7, "-0.45", "-0.2"},
                  {8, "0.55", "0.1"},   {9, "-1.0", "0.4"},  {10, "0.2", "0.5"}, {11, "-0.3", "-0.5"},
                  {12, "0.6", "-0.5"},  {13, "1.1", "0.2"},  {14, "-0.6", "0.45"}, {15, "0.35", "-0.05"}},
                 "Decided", ColorType::Solids);
}

PoolBotSkillProfile Profile(int level) {
    PoolBotSkillProfile p;
    const auto s = static_cast<SkillLevel>(level);
    p.TargetSelection = p.PocketSelection = p.Aiming = p.Spin = p.Power = p.PatternPlay = p.SafetyPlay = p.BankShot =
        p.KickShot = p.ComboShot = s;
    return p;
}

void Decide(benchmark::State& state, PoolGameManager& gm) {
    SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});
    PoolBotPlanner planner(gm);
    const PoolBotSkillProfile profile = Profile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PoolBall* ball = nullptr;
        int pocket = 0;
        F64Vec2 aim;
        ShotType type{};
        benchmark::DoNotOptimize(planner.TrySelectBotShot(profile, ball, pocket, aim, type));
        benchmark::DoNotOptimize(aim);
    }
    SimLog::SetSink({});
}

void BM_DecisionBreak(benchmark::State& state) {
    PoolGameManager gm("Offline");
    Decide(state, gm);
}

void BM_DecisionMidGame(benchmark::State& state) {
    auto gm = MidGame();
    Decide(state, *gm);
}

void BM_DecisionCrowded(benchmark::State& state) {
    auto gm = Crowded();
    Decide(state, *gm);
}

// Every indirect stage searched: no direct-pot stage (target selection Off), banks, kicks and combos at Pro.
void BM_DecisionAllIndirect(benchmark::State& state) {
    SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});
    auto gm = state.range(0) == 0 ? OpenFull() : Crowded();
    PoolBotPlanner planner(*gm);
    PoolBotSkillProfile profile = Profile(4);
    profile.TargetSelection = SkillLevel::Off;
    for (auto _ : state) {
        PoolBall* ball = nullptr;
        int pocket = 0;
        F64Vec2 aim;
        ShotType type{};
        benchmark::DoNotOptimize(planner.TrySelectBotShot(profile, ball, pocket, aim, type));
    }
    SimLog::SetSink({});
}

// One confirming simulation: the cue ball at full power into a full table, 500 steps.
void BM_MiniSimulation500(benchmark::State& state) {
    auto gm = OpenFull();
    for (auto _ : state) {
        PoolMiniSimulator sim(*gm);
        auto r = sim.SimulateShot(F64Vec2::Normalize(F64Vec2(F64::One, F64::Half)) * PoolConstants::MAX_POWER, 5, 500);
        benchmark::DoNotOptimize(r);
    }
}

BENCHMARK(BM_DecisionAllIndirect)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MiniSimulation500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecisionBreak)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecisionMidGame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecisionCrowded)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace
