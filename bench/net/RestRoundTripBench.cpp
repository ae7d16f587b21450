// REST round trips against the stand-in on 127.0.0.1, each beside its parts:
//   BM_ClientRoundTrip/0   the settings-version request through the whole client (endpoint built, sent on the
//                          frame loop, envelope read, handler called); its handler stores the versions record in a
//                          private data folder on the same disk as a player's (a crash-safe write, skipped while
//                          the record is unchanged, as it is from the second request on)
//   BM_ClientRoundTrip/1   the same with the data folder in memory (/dev/shm): the client without the disk
//   BM_ClientRoundTrip/2   a public-profile request, whose handler stores nothing
//   BM_ClientRoundTrip/3   /0 as the game meets it: the frame loop paced at 60 frames per second, and each request
//                          a lone one (none left in the last 1.2 s, so the spacing lets it go at once)
//   BM_ClientRoundTrip/4   the sign-in check (GET /app/auth) of a signed-in guest, whose handler stores the user
//                          data and keeps the session (the cookie jar is not written while no cookie changed)
//   BM_ClientRoundTrip/5   /4 with the frame loop paced at 60 frames per second, each request a lone one
//   BM_WebRequestRoundTrip the same GET on the engine's web request alone, and libcurl's own time for it
//   BM_CurlCommandLine     the same GET by the curl program: the process's wall time and curl's own time_total
// Except in /3 the frame loop is stepped without pause, so no frame pacing is measured (see bench/README.md).
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/net/WebRequest.h"
#include "net/api/APIHandler.h"
#include "net/auth/Authenticator.h"
#include "net/auth/NetworkInitializer.h"
#include "net/auth/SessionCookies.h"
#include "net/http/WebCore.h"

#include "StandInServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Iterations = 300;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Percentiles(benchmark::State& state, const std::string& prefix, std::vector<double> ms) {
    if (ms.empty()) {
        return;
    }
    std::sort(ms.begin(), ms.end());
    state.counters[prefix + "p50_ms"] = ms[ms.size() / 2];
    state.counters[prefix + "p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters[prefix + "max_ms"] = ms.back();
}

// A data folder of this run only: the benchmark never writes into the player's own.
class DataFolder {
public:
    explicit DataFolder(const std::filesystem::path& under) {
        std::string tmpl = (under / "rest-bench-XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            path_ = tmpl;
            engine::Paths::SetPersistentDataPath(path_);
        }
    }
    ~DataFolder() {
        engine::Paths::Reset();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    bool Ok() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

// The facade started against the server, as the start-up step does.
class Client {
public:
    explicit Client(const std::string& baseUrl) {
        engine::Log::SetConsoleEnabled(false);
        Tavrin::Network::Auth::SessionCookies::Forget();
        host_ = engine::GameObject::Create("Network")->AddComponent<Tavrin::Network::NetworkInitializer>();
        ok_ = Tavrin::Network::Api::APIHandler::Initialize(baseUrl, "bench", "1.0.6", host_);
        // Requests one after another, not a burst: leave at once.
        Kavo::Core::WebCore::rateLimitTime = 0;
    }
    ~Client() {
        Tavrin::Network::Api::APIHandler::Reset();
        Kavo::Core::WebCore::Reset();
        Tavrin::Network::Auth::Authenticator::Reset();
        Tavrin::Network::NetworkInitializer::ResetForTests();
        Tavrin::Network::Auth::SessionCookies::Forget();
        engine::Log::SetConsoleEnabled(true);
    }
    bool Ok() const { return ok_; }
    // Frames of at least 1/fps seconds, as Application::Run paces them; 0: no pause between frames.
    template <class Start>
    void RunUntilAnswered(Start start, int fps = 0) {
        bool done = false;
        start([&done](const auto& r) {
            done = true;
            benchmark::DoNotOptimize(r.code);
        });
        while (!done) {
            auto frameStart = Clock::now();
            app_.Step();
            if (fps > 0 && !done) {
                std::this_thread::sleep_until(frameStart + std::chrono::nanoseconds(1000000000 / fps));
            }
        }
    }

private:
    engine::Application app_;
    Tavrin::Network::NetworkInitializer* host_ = nullptr;
    bool ok_ = false;
};

void BM_ClientRoundTrip(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(0));
    pool::testing::StandInServer server({{}, {"--quiet"}});
    DataFolder data(variant == 1 ? "/dev/shm" : std::filesystem::temp_directory_path());
    Client client(server.BaseUrl());
    if (!data.Ok() || !client.Ok()) {
        state.SkipWithError("no data folder or the facade did not start");
        return;
    }
    using Tavrin::Network::Api::APIHandler;
    std::string me;
    if (variant == 2 || variant >= 4) {
        client.RunUntilAnswered([&me](auto cb) {
            APIHandler::SignupAsGuest("Bench", [&me, cb](const auto& r) {
                me = r.Body() && r.Body()->user ? r.Body()->user->id : "";
                cb(r);
            });
        });
    }
    std::vector<double> ms;
    for (auto _ : state) {
        auto start = Clock::now();
        if (variant == 2) {
            client.RunUntilAnswered([&me](auto cb) { APIHandler::GetPublicProfile(me, cb); });
        } else if (variant >= 4) {
            Kavo::Core::WebCore::lastRequestSendTime = std::numeric_limits<float>::lowest();
            client.RunUntilAnswered([](auto cb) { APIHandler::GetUserProfile(cb); }, variant == 5 ? 60 : 0);
        } else if (variant == 3) {
            Kavo::Core::WebCore::lastRequestSendTime = std::numeric_limits<float>::lowest();
            client.RunUntilAnswered([](auto cb) { APIHandler::GetSettingsVersion(cb); }, 60);
        } else {
            client.RunUntilAnswered([](auto cb) { APIHandler::GetSettingsVersion(cb); });
        }
        ms.push_back(Ms(Clock::now() - start));
    }
    Percentiles(state, "", ms);
}
BENCHMARK(BM_ClientRoundTrip)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseRealTime();

void BM_WebRequestRoundTrip(benchmark::State& state) {
    pool::testing::StandInServer server({{}, {"--quiet"}});
    engine::Log::SetConsoleEnabled(false);
    engine::Application app;
    std::string url = server.BaseUrl() + "v1/api/public/settings/versions";
    std::vector<double> ms, curlMs;
    for (auto _ : state) {
        auto start = Clock::now();
        auto request = engine::net::WebRequest::Get(url);
        request->SetRequestHeader("Accept", "application/json");
        request->Send();
        while (!request->IsDone()) {
            app.Step();
        }
        ms.push_back(Ms(Clock::now() - start));
        curlMs.push_back(static_cast<double>(request->Timings().totalUs) / 1000.0);
        benchmark::DoNotOptimize(request->Body().size());
    }
    Percentiles(state, "", ms);
    Percentiles(state, "curl_", curlMs);
    engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_WebRequestRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseRealTime();

void BM_CurlCommandLine(benchmark::State& state) {
    pool::testing::StandInServer server({{}, {"--quiet"}});
    std::string url = server.BaseUrl() + "v1/api/public/settings/versions";
    std::vector<double> ms, curlMs;
    for (auto _ : state) {
        int out[2];
        if (pipe(out) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {"curl", "-s", "-o", "/dev/null", "-w", "%{time_total}",
                                         "-H", "Accept: application/json", url};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        auto start = Clock::now();
        pid_t pid = -1;
        int rc = posix_spawnp(&pid, "curl", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string text;
        char buf[64];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
            text.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        if (rc == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
        ms.push_back(Ms(Clock::now() - start));
        curlMs.push_back(std::strtod(text.c_str(), nullptr) * 1000.0);
    }
    Percentiles(state, "", ms);
    Percentiles(state, "curl_", curlMs);
}
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->Iterations(Iterations)->UseRealTime();

} // namespace
