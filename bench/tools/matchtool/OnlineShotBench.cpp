// From a shot struck on one client to the same table shown on the other: two `matchtool --online --timestamps`
// processes play a whole match against the stand-in server on 127.0.0.1, both headless, and their lines are set
// side by side with the server's shot log. One run is one match; its time is the match's median, its counters
// the match's percentiles of three spans per shot: strike -> the other table shown (shown), strike -> the other
// client takes in the server's push of the shot (wire), the shooter's own table at rest -> the other table shown
// (behind).
#include "tools/matchtool/ShotTimings.h"

#include "StandInServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool failed = false;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One matchtool process, its output in a file so that neither client can hold up the other on a full pipe. It is
// stopped (by its pid) when it is still running as the object goes, whatever went wrong.
class Client {
public:
    Client(const std::string& folder, const std::string& name, std::vector<std::string> args)
        : out_(folder + "/" + name + ".out"), log_(folder + "/" + name + ".log") {
        args.insert(args.begin(), MATCHTOOL_PATH);
        args.insert(args.end(), {"--log", log_});
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (folder + "/" + name + ".err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        started_ = posix_spawn(&pid_, MATCHTOOL_PATH, &actions, nullptr, argv.data(), environ) == 0;
        if (!started_) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Client() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Started() const { return started_; }
    // The exit status once it has ended, -1 while it runs.
    int Poll() {
        int status = 0;
        if (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        return status_;
    }
    std::string Output() const { return ReadAll(out_); }
    std::string LogTail() const {
        const std::string log = ReadAll(log_);
        return log.substr(log.size() > 2000 ? log.size() - 2000 : 0);
    }

private:
    std::string out_, log_;
    pid_t pid_ = -1;
    bool started_ = false;
    int status_ = -1;
};

// One whole match; "" or the reason it cannot be counted.
std::string PlayMatch(double speed, int seed, tools::MatchTimings& timings, double& wallSeconds) {
    // No computer opponent while the second client connects: the two must be paired with each other.
    pool::testing::StandInServer server({{}, {"--quiet", "--bot-after-ms", "600000"}});
    char folderName[] = "/tmp/online-shot-bench-XXXXXX";
    if (mkdtemp(folderName) == nullptr) {
        return "cannot make a temporary folder";
    }
    const std::string folder = folderName;
    std::string error;
    {
        auto args = [&](const char* name, int s) {
            char speedText[32];
            std::snprintf(speedText, sizeof speedText, "%g", speed);
            return std::vector<std::string>{"--online", "--timestamps", "--server-url=" + server.BaseUrl(),
                                            "--name", name, "--seed", std::to_string(s), "--speed", speedText,
                                            "--stall-seconds", "30", "--max-shots", "200"};
        };
        const auto start = Clock::now();
        Client a(folder, "a", args("Arya", seed));
        Client b(folder, "b", args("Babak", seed + 1));
        // Sign-in and matchmaking at real time, then at most 200 shots of a few seconds' rolling each.
        const auto deadline = start + std::chrono::seconds(60) +
                              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1800 / speed));
        while ((a.Poll() < 0 || b.Poll() < 0) && Clock::now() < deadline && a.Started() && b.Started()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!a.Started() || !b.Started()) {
            error = "cannot start " MATCHTOOL_PATH;
        } else if (a.Poll() < 0 || b.Poll() < 0) {
            error = "the match did not finish within " + std::to_string(static_cast<int>(wallSeconds)) + " s";
        } else if (a.Poll() != 0 || b.Poll() != 0) {
            error = "matchtool exited with " + std::to_string(a.Poll()) + " and " + std::to_string(b.Poll());
        } else {
            std::string log;
            if (server.Http("GET", "/__test/match/log", "", &log) != 200) {
                error = "the server's shot log could not be read";
            } else {
                timings = tools::PairShotTimings(a.Output(), b.Output(), log);
                error = timings.error;
                if (!error.empty()) {
                    std::ofstream(folder + "/server-log.json") << log;
                }
            }
        }
        if (!error.empty()) {
            error += "\nfirst client's log ends:\n" + a.LogTail() + "\nsecond client's log ends:\n" + b.LogTail();
        }
    }
    if (!error.empty()) {
        // Both clients' lines and logs, for a look at what went wrong.
        return error + "\nthe runs' lines (a.out, b.out), logs and the server's shot log are kept in " + folder;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return error;
}

// One match a run: its shots' percentiles are the match's. Repetitions play the next seeds.
void BM_OnlineShotToOtherTable(benchmark::State& state) {
    const double speed = static_cast<double>(state.range(0));
    static std::map<double, int> nextSeed;
    int& seed = nextSeed.try_emplace(speed, 1).first->second;
    std::vector<double> shown, wire, behind;
    double wallSeconds = 0;
    for (auto _ : state) {
        tools::MatchTimings timings;
        const std::string error = PlayMatch(speed, seed, timings, wallSeconds);
        seed += 2;
        if (!error.empty()) {
            failed = true;
            std::fprintf(stderr, "online shot benchmark: %s\n", error.c_str());
            state.SkipWithError(error.substr(0, error.find('\n')).c_str());
            return;
        }
        for (const tools::ShotTiming& t : timings.shots) {
            shown.push_back(t.shownMs - t.strikeMs);
            wire.push_back(t.receivedMs - t.strikeMs);
            behind.push_back(t.shownMs - t.shooterRestMs);
        }
        state.SetIterationTime(tools::SpreadOf(shown).p50 / 1000.0);
    }
    const tools::Spread s = tools::SpreadOf(shown);
    const tools::Spread w = tools::SpreadOf(wire);
    const tools::Spread b = tools::SpreadOf(behind);
    state.counters["shots"] = static_cast<double>(shown.size());
    state.counters["p50_ms"] = s.p50;
    state.counters["p99_ms"] = s.p99;
    state.counters["max_ms"] = s.max;
    state.counters["wire_p50_ms"] = w.p50;
    state.counters["wire_p99_ms"] = w.p99;
    state.counters["wire_max_ms"] = w.max;
    state.counters["behind_p50_ms"] = b.p50;
    state.counters["behind_p99_ms"] = b.p99;
    state.counters["match_s"] = wallSeconds;
}
// Engine time at 50 times real time (a shot's rolling compressed: mostly the wire and the frame loop), and at
// real time as a player sees it (the other table replays the shot, so the figure holds the balls' rolling).
BENCHMARK(BM_OnlineShotToOtherTable)->Arg(50)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_OnlineShotToOtherTable)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// A match that did not finish, or clients that disagree, make the run fail, not just a line in its table.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
