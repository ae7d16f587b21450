// The computer player's work that runs within one frame: with ball in hand, the placement search (and the grid
// when it finds nothing), then the shot decision from the chosen spot; on every fixture table of the planner's
// tests, at three skill levels.
#include "tests/match/support/CoreView.h"

#include "engine/core/Log.h"
#include "json/Json.h"
#include "match/bot/BotPlacementModule.h"
#include "sim/game/PoolGameManager.h"
#include "sim/state/InterfaceObjectsJson.h"
#include "sim/table/SimLog.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The position in this list is the benchmark's "table" argument, so reordering changes which
// fixture a number selects. Each name must have a .json file of the same name in the bot fixtures
// directory.
const char* const kFixtures[] = {"straight_pot",     "blocked_pot",  "cut_beyond_limit", "side_pocket_steep",
                                 "black_only",       "black_only_open", "scratch_prone", "safety_only",
                                 "bank_shot",        "kick_shot",    "combo_shot",       "combo_scratch",
                                 "kick_contact"};

// A parse error is thrown with the fixture's name in front. A state that parses but is refused by
// the game manager is handled by the caller, which skips that benchmark.
GameSockets::MatchRoot LoadFixture(const std::string& name) {
    const auto path = std::filesystem::path(POOL_SOURCE_DIR) / "tests/sim/fixtures/bot" / (name + ".json");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    auto root = pool::json::Parse<GameSockets::MatchRoot>(text.str());
    if (!root.Ok()) {
        throw std::runtime_error(name + ": " + root.GetError().Text());
    }
    return root.Value();
}

// Gives all ten skills the same level, so a single benchmark argument describes the whole player.
sim::PoolBotSkillProfile Profile(int level) {
    sim::PoolBotSkillProfile p;
    const auto s = static_cast<sim::SkillLevel>(level);
    p.TargetSelection = p.PocketSelection = p.Aiming = p.Spin = p.Power = p.PatternPlay = p.SafetyPlay = p.BankShot =
        p.KickShot = p.ComboShot = s;
    return p;
}

void BM_BotPlacementAndDecision(benchmark::State& state) {
    const std::string name = kFixtures[state.range(0)];
    const sim::PoolBotSkillProfile profile = Profile(static_cast<int>(state.range(1)));
    // An empty sink swallows the simulation's log lines, keeping their output out of the timing;
    // the default is put back after the loop.
    sim::SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});
    engine::LogCapture quiet;
    const GameSockets::MatchRoot root = LoadFixture(name);
    sim::PoolGameManager gm("Offline");
    if (auto loaded = gm.LoadMatchState(root); !loaded.Ok()) {
        state.SkipWithError(loaded.GetError().Text().c_str());
        return;
    }
    // Set after loading, so the loaded state cannot overwrite it.
    gm.ballInHand = true;
    // The search reads only the table; the view is there for the module's input state.
    match::testing::CoreView view(match::GameMode::Offline, nullptr);
    match::BotSceneLinks links;
    match::BotPlacementModule placement(view, gm, profile, links);
    const sim::F64Vec3 cueStart = gm.cueBall->Position;
    int fallbacks = 0;
    for (auto _ : state) {
        // The previous iteration left the cue ball on its chosen spot. Putting it back makes every
        // search start from the same table.
        gm.cueBall->Position = cueStart;
        sim::F64Vec2 spot;
        sim::PoolBall* ball = nullptr;
        int pocket = -1;
        // When the search finds nothing, the grid fills in only the spot; ball and pocket go on to
        // the shot decision as the search left them.
        if (!placement.TryFindPlacementTarget(profile, spot, ball, pocket)) {
            ++fallbacks;
            placement.TryFindFallbackPlacement(spot);
        }
        gm.cueBall->Position = sim::F64Vec3(spot.RawX, spot.RawY, 0);
        sim::F64Vec2 aim;
        sim::ShotType type{};
        // Keeps the compiler from dropping a decision whose result is otherwise unused.
        benchmark::DoNotOptimize(gm.TrySelectBotShot(profile, ball, pocket, aim, type));
        benchmark::DoNotOptimize(aim);
    }
    state.SetLabel(name + (fallbacks > 0 ? " (grid)" : ""));
    sim::SimLog::SetSink({});
}

// Registers every fixture at levels 0, 2 and 4: 13 tables at three levels make 39 runs. The list's
// size is read from the array, so a new fixture is picked up by itself.
void Args(benchmark::internal::Benchmark* b) {
    for (int fixture = 0; fixture < static_cast<int>(std::size(kFixtures)); ++fixture) {
        for (int level : {0, 2, 4}) {
            b->Args({fixture, level});
        }
    }
}
BENCHMARK(BM_BotPlacementAndDecision)->Apply(Args)->ArgNames({"table", "skill"})->Unit(benchmark::kMillisecond);

} // namespace
