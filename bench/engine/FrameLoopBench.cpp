/*
 * Times one 1/60 s step of the engine's application loop under three loads: updating behaviours
 * with pending delays, idle behaviours, and waiting routines with tweens. Each benchmark creates
 * its own manual clock and application, fills the scene, and takes one untimed step first, so that
 * first-frame work stays out of the measured steps.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/task/Routine.h"
#include "engine/task/TaskDelay.h"
#include "engine/tween/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace engine;

namespace {

struct Counter : Behaviour {
    static inline int64_t updates = 0;
    void Update() override { ++updates; }
};

struct Idle : Behaviour {};

// One frame with 1,000 updating behaviours and 1,000 delays that are not yet due.
void BM_FrameWithBehavioursAndDelays(benchmark::State& state) {
    ManualClock clock;
    Application app(&clock);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject::Create("b")->AddComponent<Counter>();
    }
    std::vector<Task<void>> delays;
    for (int i = 0; i < count; ++i) {
        // The tasks are kept in the vector so that they outlive the timed loop.
        delays.push_back(Delay(1000000000));
    }
    app.Step(1.0 / 60.0);
    for (auto _ : state) {
        app.Step(1.0 / 60.0);
    }
    state.counters["behaviours"] = count;
    state.counters["delays"] = count;
}
BENCHMARK(BM_FrameWithBehavioursAndDelays)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Behaviours without an Update of their own cost almost nothing after their first frame.
void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    ManualClock clock;
    Application app(&clock);
    for (int i = 0; i < 1000; ++i) {
        GameObject::Create("idle")->AddComponent<Idle>();
    }
    app.Step(1.0 / 60.0);
    for (auto _ : state) {
        app.Step(1.0 / 60.0);
    }
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Unit(benchmark::kMicrosecond);

// 1,000 routines waiting for a condition checked every frame, and 200 running tweens.
void BM_FrameWithRoutinesAndTweens(benchmark::State& state) {
    ManualClock clock;
    Application app(&clock);
    Idle* host = GameObject::Create("host")->AddComponent<Idle>();
    // The routines hold this flag by reference and poll it, so it must outlive their last check;
    // it stays false, so none of them finishes during the run.
    bool never = false;
    auto wait = [](bool& flag) -> Routine { co_await WaitFor([&flag] { return flag; }); };
    for (int i = 0; i < 1000; ++i) {
        host->StartRoutine(wait(never));
    }
    // Sized once and not resized afterwards: each tween's getter and setter refer to their
    // element, and a reallocation would leave them dangling.
    std::vector<float> values(200);
    for (auto& v : values) {
        // A single pass of 1 s would end after about 60 steps; endless yoyo loops keep all 200
        // tweens running however many iterations are timed.
        Tweens::To([&v] { return v; }, [&v](const float& x) { v = x; }, 1.0f, 1.0f)->SetLoops(-1, LoopType::Yoyo);
    }
    app.Step(1.0 / 60.0);
    for (auto _ : state) {
        app.Step(1.0 / 60.0);
    }
}
BENCHMARK(BM_FrameWithRoutinesAndTweens)->Unit(benchmark::kMicrosecond);

} // namespace
