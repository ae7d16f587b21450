/*
 * Checks when routines started on a behaviour resume, end and give back their coroutine frames.
 * The fixture owns a manual clock, an application and one host; a test starts routines on the
 * host, steps frames of 0.1 s and compares what was logged or counted. A Probe held in a routine's
 * body counts its live coroutine frame, so a count of 0 shows that the frame was destroyed and not
 * just left suspended.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

struct Host : Behaviour {};

struct Probe {
    static inline int alive = 0;
    Probe() { ++alive; }
    ~Probe() { --alive; }
};

class RoutineTest : public ::testing::Test {
protected:
    // The count is static and outlives a test, so each starts from 0. Members are built before
    // SetUp, so the application exists when the host is created.
    void SetUp() override {
        Probe::alive = 0;
        host = GameObject::Create("host")->AddComponent<Host>();
    }
    void Frame() { app.Step(0.1); }
    ManualClock clock;
    Application app{&clock};
    Host* host = nullptr;
    std::vector<std::string> log;
};

// Each entry carries the frame number, so one comparison checks order and timing. The log is held
// by reference and must outlive the routine.
Routine Steps(std::vector<std::string>& log) {
    Probe probe;
    log.push_back("begin @" + std::to_string(Time::FrameCount()));
    co_await WaitNextFrame();
    log.push_back("next @" + std::to_string(Time::FrameCount()));
    co_await WaitForSeconds(0.25f);
    log.push_back("0.25s @" + std::to_string(Time::FrameCount()));
    co_await WaitForSecondsRealtime(0.2f);
    log.push_back("real 0.2s @" + std::to_string(Time::FrameCount()));
    co_await WaitEndOfFrame();
    log.push_back("end of frame @" + std::to_string(Time::FrameCount()));
}

} // namespace

TEST_F(RoutineTest, WaitsResumeOnTheRightFrames) {
    Time::SetTimeScale(0.5f);
    RoutineHandle h = host->StartRoutine(Steps(log));
    EXPECT_EQ(log, std::vector<std::string>{"begin @0"});
    EXPECT_TRUE(h.IsRunning());
    for (int i = 0; i < 12; ++i) {
        Frame();
    }
    // 0.25 s of game time at half speed take five frames of 0.1 s; real time ignores the scale.
    EXPECT_EQ(log, (std::vector<std::string>{"begin @0", "next @1", "0.25s @6", "real 0.2s @8", "end of frame @8"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(host->RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StoppingFreesTheFrameWithoutResumingIt) {
    RoutineHandle h = host->StartRoutine(Steps(log));
    Frame();
    EXPECT_EQ(Probe::alive, 1);
    h.Stop();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(Probe::alive, 0);
    // Ten frames are 1 s, well past the 0.25 s wait the routine was stopped in, so a wait left
    // behind would show in the log.
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"begin @0", "next @1"}));
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
    host->StartRoutine(Steps(log));
    GameObject* other = GameObject::Create("other");
    Host* second = other->AddComponent<Host>();
    std::vector<std::string> log2;
    second->StartRoutine(Steps(log2));
    EXPECT_EQ(Probe::alive, 2);
    host->GetGameObject()->SetActive(false);
    Object::Destroy(other);
    // Both routines are freed by the calls themselves, with no frame stepped in between.
    EXPECT_EQ(Probe::alive, 0);
    // Reactivating does not bring a stopped routine back: the log keeps its single entry.
    host->GetGameObject()->SetActive(true);
    Frame();
    EXPECT_EQ(log.size(), 1u);
    // A disabled behaviour on an active object keeps its routines, like the platform.
    host->StartRoutine(Steps(log));
    host->SetEnabled(false);
    Frame();
    EXPECT_EQ(log.back(), "next @2");
    LogCapture capture;
    host->GetGameObject()->SetActive(false);
    RoutineHandle none = host->StartRoutine(Steps(log));
    EXPECT_FALSE(none.IsRunning());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "inactive"));
}

TEST_F(RoutineTest, DelayedCallsWaitAtLeastOneFrameAndDropWithTheOwner) {
    int calls = 0;
    // Zero and negative delays are due at once, yet neither runs inside StartDelayedCall; both
    // come with the next frame.
    StartDelayedCall(*host, 0.0f, [&] { ++calls; });
    StartDelayedCall(*host, -1.0f, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frame();
    EXPECT_EQ(calls, 2);
    // 0.15 s is not reached after one frame (0.1 s) but after two (0.2 s).
    StartDelayedCall(*host, 0.15f, [&] { ++calls; });
    Frame();
    EXPECT_EQ(calls, 2);
    Frame();
    EXPECT_EQ(calls, 3);
    // Dropped by the deactivation, though the host is active again before the call is due.
    StartDelayedCall(*host, 0.1f, [&] { ++calls; });
    host->GetGameObject()->SetActive(false);
    host->GetGameObject()->SetActive(true);
    RoutineHandle last = StartDelayedCall(*host, 0.1f, [&] { ++calls; });
    Object::Destroy(host->GetGameObject());
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    EXPECT_EQ(calls, 3);
    // The handle can still be asked after its owner is gone.
    EXPECT_FALSE(last.IsRunning());
}

TEST_F(RoutineTest, StopFromInsideTakesEffectAtTheNextWait) {
    auto routine = [](Host& owner, std::vector<std::string>& out) -> Routine {
        Probe probe;
        out.push_back("a");
        // A coroutine cannot be destroyed while it runs, so the stop takes hold at the co_await
        // below, where the frame is freed instead of waiting.
        owner.StopAllRoutines();
        out.push_back("b"); // the rest of this step still runs
        co_await WaitNextFrame();
        out.push_back("never");
    };
    RoutineHandle self = host->StartRoutine(routine(*host, log));
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(self.IsRunning());
    EXPECT_EQ(Probe::alive, 0);
    Frame();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RoutineTest, NestedRoutinesTasksAndConditions) {
    CompletionSource<int> reply;
    bool ready = false;
    auto child = [](std::vector<std::string>& out) -> Routine {
        Probe probe;
        out.push_back("child start");
        co_await WaitNextFrame();
        out.push_back("child end @" + std::to_string(Time::FrameCount()));
    };
    auto parent = [&](std::vector<std::string>& out) -> Routine {
        // The parent goes on in the same frame its child ends in: both log @1.
        co_await child(out);
        out.push_back("after child @" + std::to_string(Time::FrameCount()));
        int v = co_await reply.GetTask();
        out.push_back("reply " + std::to_string(v));
        co_await WaitFor([&] { return ready; });
        out.push_back("ready @" + std::to_string(Time::FrameCount()));
    };
    RoutineHandle h = host->StartRoutine(parent(log));
    Frame();
    reply.TrySetResult(7);
    Frame();
    // Frame 2 still found the condition false; the change is seen in frame 3.
    ready = true;
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"child start", "child end @1", "after child @1", "reply 7", "ready @3"}));
    EXPECT_FALSE(h.IsRunning());
    // Stopping a parent while its child waits frees both.
    RoutineHandle h2 = host->StartRoutine(parent(log));
    // Only the child holds a Probe, so the parent's frame is not in this count.
    EXPECT_EQ(Probe::alive, 1);
    h2.Stop();
    EXPECT_EQ(Probe::alive, 0);
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    LogCapture capture;
    auto bad = []() -> Routine {
        co_await WaitNextFrame();
        // Thrown after the first wait, when StartRoutine has long returned: it surfaces inside
        // Step, which must log it rather than let it reach the test.
        throw std::runtime_error("routine failed");
    };
    RoutineHandle h = host->StartRoutine(bad());
    Frame();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "routine failed"));
    EXPECT_FALSE(h.IsRunning());
}
