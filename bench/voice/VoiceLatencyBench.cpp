// Mouth to ear on loopback: A's tone source switches on, and the time until B's sink plays a frame that holds the
// tone is one sample; 100 onsets give the p50 and p99. CPU: the process's CPU time over the run (both clients and
// their threads, with the test's frame loop idle), per client, as a share of one core. Janus's own CPU is not counted.

#include "VoiceTestKit.h"

#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <thread>

namespace {

using namespace pool::testing;
using Voice::Media::ToneAudioDevice;
using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void BM_MouthToEar(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    pooltest::FrameLoop loop;
    JanusServer janus;
    janus.Start();
    JanusRooms rooms(loop, janus);
    rooms.Create("bench", {"a", "b"});
    auto deviceA = std::make_shared<ToneAudioDevice>(440.0);
    auto deviceB = std::make_shared<ToneAudioDevice>(660.0);
    deviceB->SetToneEnabled(false);
    auto a = Voice::VoiceRoomClientNative::Create([deviceA] { return deviceA; });
    auto b = Voice::VoiceRoomClientNative::Create([deviceB] { return deviceB; });
    Await(loop, a->ConnectAsync(Voice::VoiceTokenInfo(janus.Url(), "a", "bench", "A", "bench"), {}));
    Await(loop, b->ConnectAsync(Voice::VoiceTokenInfo(janus.Url(), "b", "bench", "B", "bench"), {}));
    Await(loop, a->SetMicEnabledAsync(true, {}));

    std::atomic<bool> heard{false};
    std::atomic<Clock::rep> heardAt{0};
    deviceB->SetPlayoutObserver([&](std::span<const std::int16_t> frame, Clock::time_point at) {
        const bool tone = Voice::Media::ToneLevelDb(frame, 440.0) > -30.0;
        if (tone && !heard.exchange(true)) {
            heardAt = at.time_since_epoch().count();
        } else if (!tone && Voice::Media::ToneLevelDb(frame, 440.0) < -60.0) {
            heard = false;
        }
    });

    std::vector<double> latencies;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        latencies.clear();
        for (int onset = 0; onset < 100; ++onset) {
            deviceA->SetToneEnabled(false);
            loop.PumpUntil([&] { return !heard.load(); }, 5000);
            loop.PumpUntil([] { return false; }, 120);
            const auto start = Clock::now();
            deviceA->SetToneEnabled(true);
            if (!loop.PumpUntil([&] { return heard.load(); }, 5000)) {
                state.SkipWithError("an onset was never heard");
                break;
            }
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::duration(heardAt.load()) - start.time_since_epoch())
                    .count());
            loop.PumpUntil([] { return false; }, 150);
        }
        // Both talking for 5 s while the frame loop waits.
        Await(loop, b->SetMicEnabledAsync(true, {}));
        deviceA->SetToneEnabled(true);
        deviceB->SetToneEnabled(true);
        const double cpu0 = CpuSeconds();
        const auto wall0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(5));
        cpu = CpuSeconds() - cpu0;
        wall = std::chrono::duration<double>(Clock::now() - wall0).count();
        engine::MainThread::RunPending();
    }
    if (!latencies.empty()) {
        std::sort(latencies.begin(), latencies.end());
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
        state.counters["cpu_per_client_pct"] = 100.0 * cpu / wall / 2.0;
    }
    a->Dispose();
    b->Dispose();
}

BENCHMARK(BM_MouthToEar)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
