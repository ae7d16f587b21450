// Emit-with-ack round trips on loopback against the stand-in server: our client with its main thread pumping
// posted work continuously, beside npm socket.io-client in the same run against the same server; then the same
// round trip as a game capped at 60 frames per second sees it; and all three interleaved batch by batch in one run,
// on the machine as it is and beside 15 busy loops of our own.
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "net/socket/io/SocketManager.h"

#include "NodeProcess.h"
#include "StandInServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using net::socketio::Json;

constexpr int kRounds = 2000;
constexpr int kWarmUp = 50;

struct Percentiles {
    double p50 = 0;
    double p99 = 0;
};

Percentiles Of(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 99 / 100)]};
}

std::string NewSession(const pool::testing::StandInServer& server) {
    std::string out;
    server.Http("POST", "/__test/socket/session", R"({"userId":"bench"})", &out);
    return nlohmann::json::parse(out)["cookie"].get<std::string>();
}

const Json& Payload() {
    static const Json payload = {
        {"action", "PLAY"}, {"data", {{"shotNumber", 12}, {"cueBallX", 4294967296000}, {"cueBallY", -12884901888}}}};
    return payload;
}

// The reference client's figures from its own process (server/socket-bench.js).
Percentiles Reference(const pool::testing::StandInServer& server) {
    const std::string command = "node " + std::string(POOL_SOURCE_DIR) + "/server/socket-bench.js " +
                                server.BaseUrl() + "v1/socket/ '" + NewSession(server) + "' " + std::to_string(kRounds);
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        pclose(pipe);
    }
    auto j = nlohmann::json::parse(out, nullptr, false);
    if (!j.is_object()) {
        return {};
    }
    return {j["p50_ms"].get<double>(), j["p99_ms"].get<double>()};
}

struct Connected {
    explicit Connected(const pool::testing::StandInServer& server) {
        net::socketio::ManagerOptions options;
        const std::string cookie = NewSession(server);
        options.cookieHeader = [cookie](const std::string&) { return cookie; };
        manager = std::make_unique<net::socketio::SocketManager>(server.BaseUrl() + "v1/socket/", options);
        manager->Open();
        while (!manager->Root().Connected()) {
            app.Step();
        }
    }
    engine::Application app;
    std::unique_ptr<net::socketio::SocketManager> manager;
};

void BM_EmitWithAckRoundTrip(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    pool::testing::StandInServer server({{}, {"--quiet"}});
    const Percentiles reference = Reference(server);
    Connected c(server);
    std::vector<double> ms;
    int round = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bool acked = false;
        c.manager->Root().Emit("bench", Json::array({Payload()}), [&](const Json&) { acked = true; });
        while (!acked) {
            c.app.Step();
        }
        if (++round > kWarmUp) {
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    const Percentiles ours = Of(ms);
    state.counters["p50_ms"] = ours.p50;
    state.counters["p99_ms"] = ours.p99;
    state.counters["js_p50_ms"] = reference.p50;
    state.counters["js_p99_ms"] = reference.p99;
    state.counters["ratio_p50"] = reference.p50 > 0 ? ours.p50 / reference.p50 : 0;
    state.counters["ratio_p99"] = reference.p99 > 0 ? ours.p99 / reference.p99 : 0;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_EmitWithAckRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(kRounds + kWarmUp)->UseRealTime();

// A game capped at 60 frames per second takes in the acknowledgement in the rest of the frame it arrived in.
void BM_EmitWithAckAt60Fps(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    pool::testing::StandInServer server({{}, {"--quiet"}});
    Connected c(server);
    const auto frame = std::chrono::microseconds(16667);
    std::vector<double> ms;
    auto nextFrame = Clock::now();
    for (auto _ : state) {
        // The emit goes out from game code, in the middle of a frame's work.
        c.app.Step();
        const auto start = Clock::now();
        bool acked = false;
        auto ackedAt = start;
        c.manager->Root().Emit("bench", Json::array({Payload()}), [&](const Json&) {
            acked = true;
            ackedAt = Clock::now();
        });
        while (!acked) {
            nextFrame += frame;
            c.app.IdleUntil(nextFrame);
            if (!acked) {
                c.app.Step();
            }
        }
        ms.push_back(std::chrono::duration<double, std::milli>(ackedAt - start).count());
    }
    const Percentiles p = Of(ms);
    state.counters["p50_ms"] = p.p50;
    state.counters["p99_ms"] = p.p99;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_EmitWithAckAt60Fps)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

// Busy loops in processes of their own, each ended after a minute at the latest even if the bench dies.
class BusyLoops {
public:
    explicit BusyLoops(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                alarm(60);
                for (volatile unsigned long spin = 0;; spin = spin + 1) {
                }
            }
            if (pid > 0) {
                pids_.push_back(pid);
            }
        }
    }
    ~BusyLoops() {
        for (pid_t pid : pids_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::vector<pid_t> pids_;
};

enum class Loop { Spinning, Waiting, Paced };

double RoundTrip(Connected& c, Loop loop) {
    const bool paced = loop == Loop::Paced;
    const auto frame = std::chrono::microseconds(16667);
    if (paced) {
        c.app.Step();
    }
    auto nextFrame = Clock::now();
    const auto start = Clock::now();
    bool acked = false;
    auto ackedAt = start;
    c.manager->Root().Emit("bench", Json::array({Payload()}), [&](const Json&) {
        acked = true;
        ackedAt = Clock::now();
    });
    while (!acked) {
        if (paced) {
            nextFrame += frame;
            c.app.IdleUntil(nextFrame);
            if (acked) {
                break;
            }
        }
        c.app.Step();
        if (loop == Loop::Waiting && !acked) {
            engine::MainThread::WaitForPosted(std::chrono::milliseconds(1));
        }
    }
    return std::chrono::duration<double, std::milli>(ackedAt - start).count();
}

// /0 on the machine as it is, /1 beside 15 busy loops: batches of the reference client's round trips and of ours
// take turns on one server, so both clients meet the same load. Ours three ways: the frame loop unpaced but
// waiting for posted work when it has nothing to do (p50/p99), unpaced and spinning (spin_), and at 60 frames
// per second with the frame's idle time taking in what arrives (fps60_).
void BM_EmitWithAckInterleaved(benchmark::State& state) {
    constexpr int kBatches = 20;
    constexpr int kBatch = 100;
    constexpr int kPacedBatch = 10;
    engine::Log::SetConsoleEnabled(false);
    pool::testing::StandInServer server({{}, {"--quiet"}});
    pool::testing::NodeProcess reference;
    reference.Start("socket-bench", std::string(POOL_SOURCE_DIR) + "/server/socket-bench.js",
                    {server.BaseUrl() + "v1/socket/", NewSession(server), "batches"});
    Connected c(server);
    auto referenceBatch = [&reference](int n) {
        const std::size_t from = reference.Lines().size();
        reference.WriteLine(std::to_string(n));
        const auto line = reference.WaitForLine(
            from, [](const std::string& l) { return l.rfind("{\"ms\"", 0) == 0; }, std::chrono::seconds(60));
        std::vector<double> ms;
        if (line) {
            const nlohmann::json reply = nlohmann::json::parse(*line);
            for (const auto& v : reply["ms"]) {
                ms.push_back(v.get<double>());
            }
        }
        return ms;
    };
    std::vector<double> js;
    std::vector<double> ours;
    std::vector<double> paced;
    std::vector<double> waiting;
    for (auto _ : state) {
        referenceBatch(kWarmUp);
        for (int i = 0; i < kWarmUp; ++i) {
            RoundTrip(c, Loop::Spinning);
        }
        const BusyLoops load(state.range(0) == 1 ? 15 : 0);
        for (int b = 0; b < kBatches; ++b) {
            const std::vector<double> batch = referenceBatch(kBatch);
            js.insert(js.end(), batch.begin(), batch.end());
            for (int i = 0; i < kBatch; ++i) {
                ours.push_back(RoundTrip(c, Loop::Spinning));
            }
            for (int i = 0; i < kBatch; ++i) {
                waiting.push_back(RoundTrip(c, Loop::Waiting));
            }
            for (int i = 0; i < kPacedBatch; ++i) {
                paced.push_back(RoundTrip(c, Loop::Paced));
            }
        }
    }
    if (js.empty()) {
        for (const std::string& line : reference.Lines()) {
            std::fprintf(stderr, "socket-bench: %s\n", line.c_str());
        }
        state.SkipWithError("the reference client gave no figures");
        return;
    }
    const Percentiles o = Of(ours);
    const Percentiles r = Of(js);
    const Percentiles p = Of(paced);
    const Percentiles w = Of(waiting);
    state.counters["p50_ms"] = w.p50;
    state.counters["p99_ms"] = w.p99;
    state.counters["js_p50_ms"] = r.p50;
    state.counters["js_p99_ms"] = r.p99;
    state.counters["ratio_p50"] = w.p50 / r.p50;
    state.counters["ratio_p99"] = w.p99 / r.p99;
    state.counters["spin_p50_ms"] = o.p50;
    state.counters["spin_p99_ms"] = o.p99;
    state.counters["fps60_p50_ms"] = p.p50;
    state.counters["fps60_p99_ms"] = p.p99;
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_EmitWithAckInterleaved)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
