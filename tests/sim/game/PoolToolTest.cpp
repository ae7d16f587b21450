/*
 * Runs the command-line pool tool as a child process and holds its JSON report against the same
 * shot simulated in this process. RunTool quotes the arguments into a shell command and returns
 * exit status, stdout and stderr as an Outcome. One test compares the default shot, another a
 * saved match state plus a shot, by table hashes, raw ball coordinates and game state. The last
 * feeds broken input and expects an error message and no report.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "MatchSnapshot.h"
#include "ShotCorpus.h"
#include "json/Json.h"
#include "sim/game/TableStateHash.h"
#include "sim/table/PoolConstants.h"

using pool::json::Json;
using sim::F64;
using sim::F64Vec2;

namespace {

// The status stays -1 when the command could not be started or its shell did not exit normally, so
// it matches neither expected exit code, 0 or 2.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Makes one shell word of any text, which inline JSON needs for its braces and double quotes.
// Inside single quotes only the quote itself is special, so it closes the string, adds an escaped
// quote and reopens: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// ctest runs the tests of this file as parallel processes: each keeps its own files
std::string TempPath(const std::string& name) {
    return testing::TempDir() + "pooltool_test_" + std::to_string(getpid()) + "_" + name;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

Outcome RunTool(const std::vector<std::string>& args) {
    const std::string errPath = TempPath("stderr.txt");
    // The emulator, when one is configured, is quoted as a single word, so the macro can hold a
    // path but no extra arguments.
    std::string command = std::string(POOLTOOL_EMULATOR).empty() ? "" : Quote(POOLTOOL_EMULATOR) + " ";
    command += Quote(POOLTOOL_PATH);
    for (const std::string& a : args) {
        command += " " + Quote(a);
    }
    // popen captures stdout only. Sending stderr to a file keeps messages out of the JSON; the
    // next call overwrites that file, so each call reads it back before returning.
    command += " 2>" + Quote(errPath);
    Outcome o;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return o;
    }
    char buffer[4096];
    size_t n;
    // Drain the pipe to its end before pclose, or a tool with a long report could block on a full
    // pipe or be cut off.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        o.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.err = ReadAll(errPath);
    return o;
}

// Sixteen zero-padded digits plus the terminator fill the 17 bytes exactly; hashes are compared as
// text, so the padding matters.
std::string Hex(uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

TEST(PoolTool, WithoutArgumentsBreaksTheRackLikeTheLibrary) {
    const Outcome o = RunTool({});
    ASSERT_EQ(o.status, 0) << o.err;
    const Json report = Json::parse(o.out);

    auto gm = simtest::RackedTable();
    // This strike has to equal the one the tool plays without arguments, down to the raw units,
    // because the final hashes are compared for equality.
    gm->StrikeCueBall(F64Vec2(sim::PoolConstants::BREAK_POWER_MAX * 6, F64(4294967)), sim::PoolConstants::BREAK_TOPSPIN,
                      sim::PoolConstants::BREAK_SIDESPIN);
    const int steps = simtest::RunToRest(*gm);
    EXPECT_EQ(report["steps"], steps);
    EXPECT_EQ(report["hash"], Hex(sim::TableStateHash(*gm)));
    ASSERT_EQ(report["balls"].size(), gm->balls.size());
    for (size_t i = 0; i < gm->balls.size(); ++i) {
        EXPECT_EQ(report["balls"][i]["id"], gm->balls[i]->Id);
        EXPECT_EQ(report["balls"][i]["x"], gm->balls[i]->Position.RawX);
        EXPECT_EQ(report["balls"][i]["y"], gm->balls[i]->Position.RawY);
    }
    EXPECT_EQ(report["shotNumber"], 1);
    EXPECT_TRUE(report["firstHitBall"].is_number());
    EXPECT_EQ(report["turn"], gm->turnPlayer->index);
    // A second run must repeat the report byte for byte.
    EXPECT_EQ(RunTool({}).out, o.out);
}

TEST(PoolTool, MatchStateAndShotGiveTheLibrarysTable) {
    // the table after a break, as a server would send it, and a cut shot from there
    auto played = simtest::RackedTable();
    // RunCorpus seeds break k with 1000 + k, so this is the table of its break-3.
    simtest::Rng rng(1003);
    simtest::Play(*played, simtest::BreakStrike(*played, rng));
    simtest::RunToRest(*played);
    const std::string statePath = TempPath("state.json");
    WriteFile(statePath, pool::json::Write(simtest::SnapshotOf(*played), pool::json::Format::Indented));
    simtest::Rng shotRng(7);
    // A cue ball in hand has to be placed first, since CutStrike aims from its current position.
    if (played->ballInHand) {
        simtest::PlaceInHand(*played, shotRng, F64::FromDecimal4("-1.2"), F64::FromDecimal4("1.2"));
    }
    const simtest::Strike strike = simtest::CutStrike(*played, shotRng, F64::One);
    const GameSockets::PoolShot shot = simtest::ShotOf(*played, strike.power, strike.top, strike.side);
    const std::string shotPath = TempPath("shot.json");
    WriteFile(shotPath, pool::json::Write(shot));

    // The reference table is loaded from a snapshot and replays the shot message, rather than
    // continuing on the table that produced them.
    sim::PoolGameManager expected("Online");
    ASSERT_TRUE(expected.LoadMatchState(simtest::SnapshotOf(*played)).Ok());
    simtest::Replay(expected, shot);
    std::vector<std::string> hashes;
    while (expected.onShot) {
        expected.Update();
        // One hash per Update makes the list length the step count, and comparing whole lists
        // catches a divergence even if the final tables agree.
        hashes.push_back(Hex(sim::TableStateHash(expected)));
    }

    // The shot option takes either a file path or the JSON itself; both forms must give the same
    // report.
    for (const std::string& shotArgument : {shotPath, pool::json::Write(shot)}) {
        const Outcome o = RunTool({"--state", statePath, "--shot", shotArgument, "--hash-every-step"});
        ASSERT_EQ(o.status, 0) << o.err;
        const Json report = Json::parse(o.out);
        EXPECT_EQ(report["hash"], Hex(sim::TableStateHash(expected)));
        EXPECT_EQ(report["steps"], hashes.size());
        EXPECT_EQ(report["stepHashes"], Json(hashes));
        EXPECT_EQ(report["shotNumber"], expected.shotNumber);
        EXPECT_EQ(report["turn"], expected.turnPlayer->index);
        EXPECT_EQ(report["ballInHand"], expected.ballInHand);
        EXPECT_EQ(report["state"], expected.state);
        ASSERT_EQ(report["balls"].size(), expected.balls.size());
        for (size_t i = 0; i < expected.balls.size(); ++i) {
            EXPECT_EQ(report["balls"][i]["x"], expected.balls[i]->Position.RawX);
        }
        std::vector<int> inMatch;
        for (const sim::PoolBall* b : expected.allPocketedBalls) {
            inMatch.push_back(b->Id);
        }
        EXPECT_EQ(report["pocketedInMatch"], Json(inMatch));
        EXPECT_EQ(report["groups"]["1"], "Open");
    }
}

TEST(PoolTool, BadInputIsReportedWithANonZeroExit) {
    const std::string broken = TempPath("broken.json");
    WriteFile(broken, "{ \"state\": ");
    const std::string wrongType = TempPath("wrong_type.json");
    // Valid JSON with a string as the second array element, so the error has to name index 1.
    WriteFile(wrongType, "{\"state\": {\"onTableBalls\": [0, \"eight\"]}}");
    auto inconsistent = simtest::SnapshotOf(*simtest::RackedTable());
    // The types are right here but the content contradicts itself, so parsing alone cannot reject
    // it.
    inconsistent.nowPlaying = 9;
    const std::string nobody = TempPath("nobody.json");
    WriteFile(nobody, pool::json::Write(inconsistent));

    // Each message is a fragment to be found in stderr. The Sideways case also passes a bad state
    // file, which pins that the mode is complained about first.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--state", "/nonexistent/match.json"}, "cannot read '/nonexistent/match.json'"},
        {{"--state", broken}, "is not a match state"},
        {{"--state", wrongType}, "state.onTableBalls[1]: expected integer, got string"},
        {{"--state", nobody}, "nowPlaying 9 matches neither player"},
        {{"--shot", "{\"shotDirectionX\": \"fast\"}"}, "the shot is not a shot: shotDirectionX"},
        {{"--shot", "{\"shotDirectionX\": 1"}, "the shot is not JSON"},
        {{"--shot", "/nonexistent/shot.json"}, "cannot read '/nonexistent/shot.json'"},
        {{"--mode", "Sideways", "--state", nobody}, "unknown mode 'Sideways'"},
        {{"--mode", "Training"}, "--mode goes with --state"},
        {{"--state"}, "unknown or incomplete argument '--state'"},
        {{"--bogus"}, "unknown or incomplete argument '--bogus'"},
    };
    for (const auto& c : cases) {
        const Outcome o = RunTool(c.args);
        EXPECT_EQ(o.status, 2) << c.message;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << "wanted \"" << c.message << "\", got: " << o.err;
        EXPECT_TRUE(o.out.empty()) << c.message;
    }
}

} // namespace
