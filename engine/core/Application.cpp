/*
 * Drives the frame loop and clears the engine's shared state around it. Construction and
 * destruction both reset the world, tweens, scenes, tasks, main-thread queue and time, so one
 * application does not inherit from the one before. Both Step overloads settle a frame length and
 * pass it to RunFrame, which runs the stages in a fixed order; Run repeats this until Quit. Stages
 * kept outside core are function pointers in one shared table, and a null entry is skipped.
 */
#include "engine/core/Application.h"

#include "engine/core/Errors.h"
#include "engine/core/FrameStages.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace engine {

using detail::World;

namespace {
Application* current = nullptr;
int targetFrameRate = 60;
// Caps measured frames only: after a 2 s stall the next frame counts as about 0.333 s.
constexpr int64_t MaxDeltaNs = 333333333;

void RunStage(void (*stage)()) {
    if (stage) {
        stage();
    }
}

void RunStage(void (*stage)(int), int frame) {
    if (stage) {
        stage(frame);
    }
}

// Logs an exception that escapes the event, so the rest of the frame or shutdown still runs.
void Raise(Event<>& e, const char* what) {
    try {
        e.Raise();
    } catch (...) {
        Log::Exception(std::current_exception(), what);
    }
}
} // namespace

Application::Application(ManualClock* testClock) : testClock_(testClock) {
    if (current) {
        throw InvalidOperationException("Only one Application may exist at a time.");
    }
    current = this;
    // Installed before the resets and the first reading below, so that reading comes from the test
    // clock.
    if (testClock_) {
        clockScope_ = std::make_unique<ScopedClock>(*testClock_);
    }
    World::Get().Reset();
    RunStage(detail::Stages().resetTweens);
    SceneManager::Reset();
    RunStage(detail::Stages().clearTasks);
    MainThread::Reset();
    Time::Reset();
    Time::SetTimeScale(1.0f);
    lastFrameNs_ = Clock::Current().MonotonicNs();
}

Application::~Application() {
    // Run raises this itself when it ends; this covers an application that was only stepped.
    if (!quittingRaised_) {
        quittingRaised_ = true;
        Raise(Quitting, "Quitting handler");
    }
    // Objects first: their destroy tokens let waiting tasks finish; what still waits after that is freed.
    World::Get().Reset();
    RunStage(detail::Stages().resetTweens);
    SceneManager::Reset();
    RunStage(detail::Stages().clearTasks);
    // Follows the clearing of tasks, so the memory of destroyed objects outlasts the tasks that
    // waited on them.
    World::Get().FreeGraveyard();
    MainThread::Reset();
    Time::Reset();
    Time::SetTimeScale(1.0f);
    clockScope_.reset();
    current = nullptr;
}

Application* Application::Current() { return current; }

detail::FrameStages& detail::Stages() {
    // Created on first use, so code that runs during static initialisation can already fill it in.
    static FrameStages stages;
    return stages;
}

void Application::SetTargetFrameRate(int framesPerSecond) { targetFrameRate = framesPerSecond; }
int Application::TargetFrameRate() { return targetFrameRate; }

void Application::Step(double deltaSeconds) {
    // NaN, infinite and negative lengths become a frame of zero length.
    if (!std::isfinite(deltaSeconds) || deltaSeconds < 0.0) {
        deltaSeconds = 0.0;
    }
    int64_t deltaNs = static_cast<int64_t>(std::llround(deltaSeconds * 1e9));
    if (testClock_) {
        testClock_->AdvanceNs(deltaNs);
    }
    // Keeps a later measured Step from counting this frame's time again.
    lastFrameNs_ = Clock::Current().MonotonicNs();
    RunFrame(deltaNs);
}

void Application::Step() {
    int64_t now = Clock::Current().MonotonicNs();
    int64_t delta = now - lastFrameNs_;
    // Stored before the cap is applied, so time beyond the cap is dropped and not caught up later.
    lastFrameNs_ = now;
    RunFrame(delta < 0 ? 0 : (delta > MaxDeltaNs ? MaxDeltaNs : delta));
}

int Application::Run() {
    using namespace std::chrono;
    while (!quit_) {
        int64_t frameStart = Clock::Current().MonotonicNs();
        Step();
        // A test clock does not move while the thread waits, so there is nothing to pace. A target
        // of zero or less also runs without a pause.
        if (targetFrameRate > 0 && !testClock_) {
            // At 60 frames per second the budget is 16,666,666 ns; a frame that took 4,000,000 ns
            // leaves 12,666,666 to idle.
            int64_t budget = 1000000000LL / targetFrameRate;
            int64_t spent = Clock::Current().MonotonicNs() - frameStart;
            if (spent < budget) {
                IdleUntil(steady_clock::now() + nanoseconds(budget - spent));
            }
        }
    }
    if (!quittingRaised_) {
        quittingRaised_ = true;
        Raise(Quitting, "Quitting handler");
    }
    return exitCode_;
}

void Application::IdleUntil(std::chrono::steady_clock::time_point deadline) {
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
        // Can return early when work is posted, hence the loop that reads the time again.
        MainThread::WaitForPosted(deadline - now);
        MainThread::RunPending();
    }
}

void Application::Quit(int exitCode) {
    // Only sets a flag: the current frame runs to its end before Run leaves its loop.
    quit_ = true;
    exitCode_ = exitCode;
}

void Application::RunFrame(int64_t deltaNs) {
    World& world = World::Get();
    Time::BeginFrame(deltaNs);
    Raise(InputPoll, "input poll");
    Raise(AfterInput, "after-input handler");
    RunStage(detail::Stages().pollTransfers);
    // What the I/O threads handed over since the last frame (socket packets, acknowledgements), with the
    // transfers: this frame's updates see it.
    MainThread::RunPending();
    SceneManager::ProcessOperations();
    world.RunStarts();
    world.RunUpdates();
    // Takes in what was posted during the updates, before this frame's tasks run.
    MainThread::RunPending();
    RunStage(detail::Stages().runTasks, Time::FrameCount());
    RunStage(detail::Stages().runTweens);
    world.RunLateUpdates();
    world.RunTimedDestroys();
    RunStage(detail::Stages().runEndOfFrame, Time::FrameCount());
    Raise(Draw, "draw");
    // Comes last so that objects destroyed during the frame stay in memory through Draw.
    world.FreeGraveyard();
}

} // namespace engine
