// From starting the game program to its first frame on the screen, to the splash running the start-up steps
// (consent given on an earlier launch), and to the racked table of the splash's offline match, in a real window on
// an X server of its own; /0 on the machine as it is, /15 with fifteen busy loops beside it (children of this
// program that spin for at most two minutes and are stopped when the run ends).
#include "tests/play/GameWindow.h"
#include "tests/play/StoredSession.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace playtest;

// The game program: this build's, or another build's for a before-and-after comparison.
std::string GamePath() {
    const char* other = std::getenv("LAUNCH_BENCH_GAME");
    return other && *other ? other : POOL_GAME_PATH;
}

// With LAUNCH_BENCH_LOGS set to a folder, each start's log is kept there as <name><n>.log.
void KeepLog(const GameProcess& game, const std::string& name, int n) {
    if (const char* folder = std::getenv("LAUNCH_BENCH_LOGS"); folder && *folder) {
        std::ofstream(fs::path(folder) / (name + std::to_string(n) + ".log")) << game.Log();
    }
}

// Processes that keep a core each busy until Stop or their alarm, whichever comes first.
class BusyLoops {
public:
    explicit BusyLoops(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::alarm(120);
                volatile unsigned long spin = 0;
                for (;;) {
                    spin = spin + 1;
                }
            }
            if (pid > 0) {
                pids_.push_back(pid);
            }
        }
    }
    ~BusyLoops() {
        for (const pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
        }
        for (const pid_t pid : pids_) {
            ::waitpid(pid, nullptr, 0);
        }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> pids_;
};

// The game draws its frames over a dark clear colour; an X screen with no window shows pure black and white.
bool FrameShown(enginetest::XScreen& x) {
    const std::vector<uint32_t> corner = x.Grab(8, 8);
    for (const uint32_t p : corner) {
        if (p != 0x000000u && p != 0xFFFFFFu) {
            return true;
        }
    }
    return false;
}

void BM_LaunchToFirstFrame(benchmark::State& state) {
    const std::string binary = enginetest::FindXvfb();
    if (binary.empty()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    enginetest::Xvfb xserver(binary, "1280x720x24");
    enginetest::XScreen corner(xserver.Display());
    Screen screen(xserver.Display());
    if (xserver.Display().empty() || !corner.Ok() || !screen.Ok()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    const fs::path data = fs::temp_directory_path() / ("pool-launch-bench-" + std::to_string(::getpid()));
    fs::create_directories(data / "data");
    std::ofstream(data / "data" / "prefs.json") << R"({"CONSENT_ACCEPTED": 1, "CONSENT_VERSION": "1.0"})";
    const BusyLoops busy(static_cast<int>(state.range(0)));
    double rackSeconds = 0;
    double splashSeconds = 0;
    double slowestFrame = 0;
    int starts = 0;
    for (auto _ : state) {
        GameProcess game(data / "game.log", data);
        if (!game.Start(GamePath(), xserver.Display(),
                        {"--data-dir=" + (data / "data").string(), "--server-url=http://127.0.0.1:9/",
                         std::string("--content-dir=") + POOL_SOURCE_DIR + "/content"})) {
            state.SkipWithError("the game did not start");
            break;
        }
        const auto limit = game.Started() + std::chrono::seconds(10);
        while (!FrameShown(corner) && Clock::now() < limit) {
        }
        const double frame = std::chrono::duration<double>(Clock::now() - game.Started()).count();
        while (game.Count("Runner started.") == 0 && Clock::now() < limit) {
            Pause(1);
        }
        const double splash = std::chrono::duration<double>(Clock::now() - game.Started()).count();
        // The splash's offline button, bottom left.
        screen.MoveTo(144, 672);
        screen.Left(true);
        Pause(30);
        screen.Left(false);
        while (!screen.RackShows() && Clock::now() < limit) {
        }
        const double rack = std::chrono::duration<double>(Clock::now() - game.Started()).count();
        if (Clock::now() >= limit) {
            state.SkipWithError(("no racked table within 10 s\n" + game.Log()).c_str());
            break;
        }
        state.SetIterationTime(frame);
        rackSeconds += rack;
        splashSeconds += splash;
        slowestFrame = std::max(slowestFrame, frame);
        KeepLog(game, "launch", ++starts);
        game.Kill();
        // The window gone, before the next start.
        const auto gone = Clock::now() + std::chrono::seconds(2);
        while (FrameShown(corner) && Clock::now() < gone) {
            Pause(5);
        }
    }
    state.counters["splash_ms"] = benchmark::Counter(
        state.iterations() > 0 ? splashSeconds * 1e3 / static_cast<double>(state.iterations()) : 0);
    state.counters["racked_ms"] =
        benchmark::Counter(state.iterations() > 0 ? rackSeconds * 1e3 / static_cast<double>(state.iterations()) : 0);
    state.counters["slowest_frame_ms"] = benchmark::Counter(slowestFrame * 1e3);
    std::error_code ignored;
    fs::remove_all(data, ignored);
}
BENCHMARK(BM_LaunchToFirstFrame)
    ->Arg(0)
    ->Arg(15)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A player with a stored session against the stand-in server on loopback: from the start to the splash running
// the start-up steps, then to the entry over the lobby (the rewards inbox with the welcome reward over the lobby's
// scene), the time from the splash to the entry being the iteration's. /0: the settings tables are not stored yet, so
// the start-up downloads them; /1: a returning player, whose earlier launch (untimed) stored them.
void BM_SplashToLobby(benchmark::State& state) {
    const std::string binary = enginetest::FindXvfb();
    if (binary.empty()) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    enginetest::Xvfb xserver(binary, "1280x720x24");
    if (xserver.Display().empty()) {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    pool::testing::StandInServer server({{}, {"--quiet"}});
    const fs::path data = fs::temp_directory_path() / ("pool-lobby-bench-" + std::to_string(::getpid()));
    const bool returning = state.range(0) != 0;
    double splashSeconds = 0;
    int run = 0;
    // From the start to the entry: the start to the splash running and from there to the entry; none when the
    // entry did not come within 20 s.
    const auto launch = [&](double& toSplash, double& toEntry) {
        GameProcess game(data / "game.log", data);
        if (!game.Start(GamePath(), xserver.Display(),
                        {"--data-dir=" + (data / "data").string(), "--server-url=" + server.BaseUrl(),
                         std::string("--content-dir=") + POOL_SOURCE_DIR + "/content"})) {
            state.SkipWithError("the game did not start");
            return false;
        }
        const auto limit = game.Started() + std::chrono::seconds(20);
        while (game.Count("Runner started.") == 0 && Clock::now() < limit) {
            Pause(1);
        }
        const auto splash = Clock::now();
        while (game.Count("open SkyRewards") == 0 && Clock::now() < limit) {
            Pause(1);
        }
        if (Clock::now() >= limit) {
            state.SkipWithError(("no entry within 20 s\n" + game.Log()).c_str());
            return false;
        }
        toEntry = std::chrono::duration<double>(Clock::now() - splash).count();
        toSplash = std::chrono::duration<double>(splash - game.Started()).count();
        KeepLog(game, returning ? "returning" : "lobby", run);
        game.Kill();
        return true;
    };
    for (auto _ : state) {
        fs::remove_all(data);
        if (!playtest::SeedStoredSession(server, data / "data", "Bench" + std::to_string(++run))) {
            state.SkipWithError("the stand-in refused the sign-up");
            break;
        }
        double toSplash = 0, toEntry = 0;
        if (returning) {
            state.PauseTiming();
            const bool first = launch(toSplash, toEntry);
            state.ResumeTiming();
            if (!first) {
                break;
            }
        }
        if (!launch(toSplash, toEntry)) {
            break;
        }
        state.SetIterationTime(toEntry);
        splashSeconds += toSplash;
    }
    state.counters["splash_ms"] = benchmark::Counter(
        state.iterations() > 0 ? splashSeconds * 1e3 / static_cast<double>(state.iterations()) : 0);
    std::error_code ignored;
    fs::remove_all(data, ignored);
}
BENCHMARK(BM_SplashToLobby)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
