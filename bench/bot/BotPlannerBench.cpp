#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "sim/bot/PoolBotPlanner.h"
#include "sim/game/PoolGameManager.h"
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

PoolBotSkillProfile Profile(int level) {
    PoolBotSkillProfile p;
    const auto s = static_cast<SkillLevel>(level);
    p.TargetSelection = p.PocketSelection = p.Aiming = p.Spin = p.Power = p.PatternPlay = p.SafetyPlay = p.BankShot =
        p.KickShot = p.ComboShot = s;
    return p;
}

void Decide(benchmark::State& state, PoolGameManager& gm) {
    SimLog::SetSink([](std::string_view) {});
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

BENCHMARK(BM_DecisionBreak)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecisionMidGame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecisionCrowded)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

} // namespace
