// A REST request through the whole client against the stand-in on 127.0.0.1 (endpoint built, sent on the frame
// loop, envelope read, handler called), beside the same request made by the curl command line.
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "net/api/APIHandler.h"
#include "net/auth/NetworkInitializer.h"
#include "net/http/WebCore.h"

#include "StandInServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void Percentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) {
        return;
    }
    std::sort(ms.begin(), ms.end());
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

void BM_ClientRoundTrip(benchmark::State& state) {
    pool::testing::StandInServer server({{}, {"--quiet"}});
    engine::Log::SetConsoleEnabled(false);
    engine::Application app;
    auto* host = engine::GameObject::Create("Network")->AddComponent<Tavrin::Network::NetworkInitializer>();
    Tavrin::Network::Api::APIHandler::Initialize(server.BaseUrl(), "bench", "1.0.6", host);
    Kavo::Core::WebCore::rateLimitTime = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = Clock::now();
        bool done = false;
        Tavrin::Network::Api::APIHandler::GetSettingsVersion([&](const auto& r) {
            done = true;
            benchmark::DoNotOptimize(r.code);
        });
        while (!done) {
            app.Step();
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Percentiles(state, ms);
    Tavrin::Network::Api::APIHandler::Reset();
    Kavo::Core::WebCore::Reset();
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_ClientRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

void BM_CurlCommandLine(benchmark::State& state) {
    pool::testing::StandInServer server({{}, {"--quiet"}});
    std::string url = server.BaseUrl() + "v1/api/public/settings/versions";
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = Clock::now();
        std::vector<std::string> args = {"curl", "-s", "-o", "/dev/null", "-H", "Accept: application/json", url};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, "curl", nullptr, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    Percentiles(state, ms);
}
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

} // namespace
