// matchtool run as a program: whole matches to a winner, the same output from the same seed, the exit codes, and
// every shot it reports replayed through pooltool on the table it was struck on.
#include "ToolProcess.h"

#include "json/Json.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using pool::json::Json;

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<Json> lines;
};

using matchtool_test::Quote;
using matchtool_test::ReadAll;
using matchtool_test::TempPath;

// Runs `tool` with `args`, in `dir` when one is given (else in the test's working directory, the repository).
ToolRun Exec(const std::string& tool, const std::vector<std::string>& args, const std::string& dir = {}) {
    const std::string errPath = TempPath("stderr.txt");
    std::string command = (dir.empty() ? std::string() : "cd " + Quote(dir) + " && ") + Quote(tool);
    for (const std::string& a : args) {
        command += " " + Quote(a);
    }
    command += " 2>" + Quote(errPath);
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.out.append(buffer, n);
    }
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadAll(errPath);
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        run.lines.push_back(Json::parse(line, nullptr, false));
    }
    return run;
}

ToolRun MatchTool(const std::vector<std::string>& args, const std::string& dir = {}) {
    return Exec(MATCHTOOL_PATH, args, dir);
}

// The shipped baseline with the table and turn of a shot's "before".
Json MatchBefore(const Json& before) {
    static const Json baseline =
        Json::parse(ReadAll(std::string(POOL_SOURCE_DIR) + "/content/text/samplematchresponse.json"));
    Json root = baseline;
    Json state = before;
    root["nowPlaying"] = state["nowPlaying"];
    state.erase("nowPlaying");
    root["state"] = state;
    return root;
}

std::map<int, std::pair<std::int64_t, std::int64_t>> Positions(const Json& ids, const Json& xs, const Json& ys) {
    std::map<int, std::pair<std::int64_t, std::int64_t>> out;
    for (size_t i = 0; i < ids.size(); ++i) {
        out[ids[i].get<int>()] = {xs[i].get<std::int64_t>(), ys[i].get<std::int64_t>()};
    }
    return out;
}

TEST(MatchTool, BadArgumentsExitWithTwoAndSayWhy) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--seed", "x"}, "--seed takes a whole number"},
        {{"--seed", "-1"}, "--seed takes a whole number"},
        {{"--seed", "4294967296"}, "--seed takes a whole number"},
        {{"--max-shots", "0"}, "--max-shots takes a whole number"},
        {{"--max-shots", "12abc"}, "--max-shots takes a whole number"},
        {{"--seed"}, "unknown or incomplete argument '--seed'"},
        {{"--fast"}, "unknown or incomplete argument '--fast'"},
        {{"--online", "--speed", "0"}, "--speed takes a number from 0.1 to 50"},
        {{"--online", "--speed", "fast"}, "--speed takes a number from 0.1 to 50"},
        {{"--online", "--speed", "51"}, "--speed takes a number from 0.1 to 50"},
        {{"--online", "--stall-seconds", "0"}, "--stall-seconds takes a whole number"},
        {{"--timestamps"}, "--timestamps goes with --online"},
    };
    for (const auto& c : cases) {
        const ToolRun run = MatchTool(c.args);
        EXPECT_EQ(run.status, 2) << c.says;
        EXPECT_NE(run.err.find("matchtool: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
}

TEST(MatchTool, TheShotLimitEndsTheRunWithOne) {
    const ToolRun run = MatchTool({"--seed", "3", "--max-shots", "3"});
    ASSERT_EQ(run.status, 1) << run.err;
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(run.lines.back(), Json::parse(R"({"winner":null,"shots":3})"));
}

TEST(MatchTool, TheSameSeedPrintsTheSameMatch) {
    const ToolRun first = MatchTool({"--seed", "11"});
    const ToolRun second = MatchTool({"--seed", "11"});
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(MatchTool({"--seed", "12"}).out, first.out) << "the seed drives the match";
    // Nothing is read beside the working directory: the computer player plays the same from anywhere.
    EXPECT_EQ(MatchTool({"--seed", "11"}, testing::TempDir()).out, first.out);
}

// Across twenty seeds (one test each, so that they run side by side) every match ends with a winner within 200
// shots, both sides play, and every shot's table after is what pooltool makes of its shot on its table before.
class MatchToolSeeds : public testing::TestWithParam<int> {};

TEST_P(MatchToolSeeds, EveryMatchHasAWinnerAndEveryShotReplaysThroughPooltool) {
    const int seed = GetParam();
    const std::string statePath = TempPath("before.json");
    SCOPED_TRACE("seed " + std::to_string(seed));
    const ToolRun run = MatchTool({"--seed", std::to_string(seed)});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GE(run.lines.size(), 2u);
    const Json& last = run.lines.back();
    ASSERT_TRUE(last["winner"].is_number_integer()) << last.dump();
    const int shots = last["shots"].get<int>();
    EXPECT_LE(shots, 200);
    ASSERT_EQ(run.lines.size(), static_cast<size_t>(shots) + 1);
    std::map<int, int> byShooter;
    for (int i = 0; i < shots; ++i) {
        const Json& shot = run.lines[i];
        ASSERT_TRUE(shot.is_object()) << "line " << i + 1;
        EXPECT_EQ(shot["shot"], i + 1);
        ++byShooter[shot["shooter"].get<int>()];
        // The shot leaves from where the cue ball was on the table it was struck on.
        const auto before =
            Positions(shot["before"]["onTableBalls"], shot["before"]["ballPositionsX"], shot["before"]["ballPositionsY"]);
        ASSERT_EQ(before.count(0), 1u);
        EXPECT_EQ(shot["poolShot"]["cueBallX"].get<std::int64_t>(), before.at(0).first);
        EXPECT_EQ(shot["poolShot"]["cueBallY"].get<std::int64_t>(), before.at(0).second);
        EXPECT_EQ(shot["poolShot"]["shotNumber"], shot["before"]["shotNumber"].get<int>() + 1);
        {
            std::ofstream out(statePath, std::ios::binary);
            out << MatchBefore(shot["before"]).dump();
        }
        const ToolRun replay = Exec(POOLTOOL_PATH, {"--state", statePath, "--mode", "Offline", "--shot",
                                                 shot["poolShot"].dump()});
        ASSERT_EQ(replay.status, 0) << replay.err;
        const Json table = Json::parse(replay.out);
        EXPECT_EQ(table["hash"], shot["hash"]) << "shot " << i + 1;
        const Json& after = shot["after"];
        Json ids = Json::array(), xs = Json::array(), ys = Json::array();
        for (const Json& b : table["balls"]) {
            ids.push_back(b["id"]);
            xs.push_back(b["x"]);
            ys.push_back(b["y"]);
        }
        EXPECT_EQ(Positions(ids, xs, ys),
                  Positions(after["onTableBalls"], after["ballPositionsX"], after["ballPositionsY"]))
            << "shot " << i + 1;
        EXPECT_EQ(table["pocketedInMatch"], after["pocketedBalls"]) << "shot " << i + 1;
        EXPECT_EQ(table["turn"], shot["verdict"]["turn"]) << "shot " << i + 1;
        EXPECT_EQ(table["ballInHand"], shot["verdict"]["ballInHand"]) << "shot " << i + 1;
        EXPECT_EQ(table["winner"], shot["verdict"]["winner"]) << "shot " << i + 1;
    }
    EXPECT_GT(byShooter[1], 0);
    EXPECT_GT(byShooter[2], 0);
    EXPECT_EQ(last["winner"], run.lines[shots - 1]["verdict"]["winner"]);
    std::remove(statePath.c_str());
}

INSTANTIATE_TEST_SUITE_P(TwentySeeds, MatchToolSeeds, testing::Range(1, 21));

} // namespace

namespace {

// A killed run leaves its folder (with a session cookie in it) behind; the next run removes the folders of runs
// whose process is gone and leaves everything else.
TEST(MatchTool, ANewRunRemovesTheFoldersOfKilledRuns) {
    namespace fs = std::filesystem;
    const fs::path tmp = fs::temp_directory_path();
    // The highest process ids are never handed out here; this process is alive.
    const std::string self = std::to_string(::getpid());
    const fs::path gone = tmp / "matchtool-online-2147483646-1";
    const fs::path goneOffline = tmp / "matchtool-2147483646-3";
    const fs::path alive = tmp / ("matchtool-online-" + self + "-1");
    const fs::path other = tmp / "matchtool-online-2147483646-x";
    for (const fs::path& p : {gone, goneOffline, alive, other}) {
        fs::create_directories(p / "data");
        std::ofstream(p / "data" / "cookies.json") << "{}";
    }
    const ToolRun run = MatchTool({"--seed", "3", "--max-shots", "1"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_FALSE(fs::exists(goneOffline));
    EXPECT_TRUE(fs::exists(alive));
    EXPECT_TRUE(fs::exists(other));
    std::error_code ec;
    for (const fs::path& p : {gone, alive, other}) {
        fs::remove_all(p, ec);
    }
}

} // namespace
