// The offline referee's documents are what the server would send: each shot replayed by pooltool on the state
// before it gives the table that played it, hash for hash.
#include "tests/match/support/CoreView.h"
#include "tests/match/support/MatchTestEnv.h"
#include "tests/match/support/TableCheck.h"

#include "json/Json.h"
#include "match/modes/LocalShotSyncService.h"
#include "match/modes/OfflineStrategy.h"
#include "match/offline/OfflineGameProvider.h"
#include "sim/game/TableStateHash.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>

namespace match::testing {
namespace {

// Pads to sixteen lower-case digits, since the report's hash is compared as text and leading zeros
// count: 0x1f becomes 000000000000001f.
std::string Hex(std::uint64_t h) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

// pooltool's report for one shot on one state.
pool::json::Json Replay(const std::filesystem::path& state, const std::filesystem::path& shot) {
    // The single quotes keep a path with spaces as one shell argument, so no path may itself
    // contain a single quote.
    const std::string command = std::string("'") + POOLTOOL_PATH + "' --mode Offline --state '" + state.string() +
                                "' --shot '" + shot.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buf[4096];
    while (pipe != nullptr && std::fgets(buf, sizeof buf, pipe) != nullptr) {
        out += buf;
    }
    // If popen fails, the read loop is skipped and the status becomes -1, so the check below fails
    // without a null pipe being read or closed.
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    EXPECT_EQ(status, 0) << out;
    auto parsed = pool::json::ParseJson(out);
    EXPECT_TRUE(parsed.Ok()) << out;
    return parsed.Ok() ? parsed.Value() : pool::json::Json();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before pooltool opens it.
void Save(const std::filesystem::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class RefereeReplayTest : public MatchTestEnv {};

TEST_F(RefereeReplayTest, EveryAnsweredShotReplaysToTheSameTable) {
    OfflineGameProvider provider;
    CoreView view(GameMode::Offline, model, &provider);
    view.InitializeGame(OfflineStrategy().CreateMatchRoot());
    auto& referee = static_cast<LocalShotSyncService&>(*view.shotSyncService);
    const float strokes[][3] = {{1.0f, 0.02f, 1.0f}, {-0.6f, 0.8f, 0.6f}, {0.9f, -0.4f, 0.7f}, {-1.0f, -0.1f, 0.5f},
                                {0.3f, 1.0f, 0.8f},  {0.7f, 0.7f, 0.4f},  {-0.2f, -1.0f, 0.9f}, {1.0f, -0.6f, 0.6f}};
    int replayed = 0;
    for (const auto& s : strokes) {
        // Must be taken before the stroke: the replay starts from this state, while the move
        // itself is read from the referee's state afterwards.
        const MatchRootPtr before = referee.GameState();
        const std::size_t answered = view.acknowledged.size();
        view.Shoot(s[0], s[1], s[2]);
        // One more acknowledgement than before marks this stroke as answered; a timeout ends the
        // test, as a replay would have nothing to compare.
        ASSERT_TRUE(RunUntil([&] { return view.acknowledged.size() == answered + 1 && !view.synced.empty(); }));
        const std::string n = std::to_string(view.gameManager->shotNumber);
        const auto statePath = data.Path() / ("state" + n + ".json");
        const auto shotPath = data.Path() / ("shot" + n + ".json");
        Save(statePath, pool::json::Write(*before, pool::json::Format::Indented));
        Save(shotPath, pool::json::Write(*referee.GameState()->state->lastPerformedMove));
        const pool::json::Json report = Replay(statePath, shotPath);
        SCOPED_TRACE("shot " + n);
        EXPECT_EQ(report["hash"], Hex(sim::TableStateHash(*view.gameManager)));
        EXPECT_EQ(report["shotNumber"], view.gameManager->shotNumber);
        EXPECT_EQ(report["turn"], view.gameManager->turnPlayer->index);
        ++replayed;
        if (view.gameManager->state == "GameOver") {
            break;
        }
    }
    // The loop may stop early at game over, so this keeps a short match from passing on too few
    // comparisons.
    EXPECT_GE(replayed, 4);
}

} // namespace
} // namespace match::testing
