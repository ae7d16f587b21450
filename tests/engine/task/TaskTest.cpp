/*
 * Checks tasks, delays, cancellation and completion sources as the frame loop drives them. A
 * typical test starts a coroutine, which runs at once up to its first wait, then steps frames of
 * 0.1 s on a manual clock or completes or cancels what it waits for, and looks at the task and at
 * what was recorded. Cancelling takes effect inside the cancelling call, while a delay or an unmet
 * condition needs a frame. FrameProbe shows whether coroutine frames were freed.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/task/CompletionSource.h"
#include "engine/task/TaskCombinators.h"
#include "engine/task/TaskDelay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Counts live coroutine frames: one lives in each test coroutine's frame.
struct FrameProbe {
    static inline int alive = 0;
    FrameProbe() { ++alive; }
    ~FrameProbe() { --alive; }
};

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override { FrameProbe::alive = 0; }
    ManualClock clock;
    Application app{&clock};
    // Frames of exactly 0.1 s.
    void Frame() { app.Step(0.1); }
};

// Records the frame its delay ends in. A cancelled delay throws at the co_await, so nothing is
// recorded; `frames` is a reference and must outlive the wait.
Task<void> RecordAfterDelay(int ms, DelayType type, std::vector<int>& frames, CancellationToken ct = {}) {
    FrameProbe probe;
    co_await Delay(ms, type, ct);
    frames.push_back(Time::FrameCount());
}

} // namespace

TEST_F(TaskTest, DelaysResumeOnTheRightFrame) {
    struct Case {
        float scale;
        DelayType type;
        int expectedFrame; // 0: still waiting after 10 frames
    };
    // A frame adds 0.1 s at scale 1, so 250 ms end in the third frame (0.3 s); at scale 0.5 it
    // adds 0.05 s and the fifth frame reaches 0.25 s; at scale 0 game time stands still. Unscaled
    // and real time end in the third frame whatever the scale.
    for (Case c : {Case{1.0f, DelayType::DeltaTime, 3}, Case{0.5f, DelayType::DeltaTime, 5},
                   Case{0.0f, DelayType::DeltaTime, 0}, Case{0.5f, DelayType::UnscaledDeltaTime, 3},
                   Case{0.0f, DelayType::UnscaledDeltaTime, 3}, Case{0.0f, DelayType::Realtime, 3}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " type " << static_cast<int>(c.type));
        Time::SetTimeScale(c.scale);
        std::vector<int> frames;
        // The application lives through all cases and its frame number keeps rising, so only the
        // difference from the start can be compared.
        int start = Time::FrameCount();
        Task<void> t = RecordAfterDelay(250, c.type, frames);
        for (int i = 0; i < 10; ++i) {
            Frame();
        }
        if (c.expectedFrame == 0) {
            EXPECT_TRUE(frames.empty());
            EXPECT_FALSE(t.IsCompleted());
            // The paused delay still refers to this case's `frames`, so it is let finish before
            // they go: three frames at normal speed make 0.3 s, enough for 250 ms. The check after
            // the branches then holds for this case too.
            Time::SetTimeScale(1.0f);
            for (int i = 0; i < 3; ++i) {
                Frame();
            }
        } else {
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0] - start, c.expectedFrame);
        }
        EXPECT_TRUE(t.IsCompletedSuccessfully());
    }
    EXPECT_EQ(FrameProbe::alive, 0);
}

TEST_F(TaskTest, ZeroDelaysNextFrameAndEndOfFrame) {
    std::vector<std::string> order;
    auto run = [&]() -> Task<void> {
        order.push_back("start");
        // A delay of 0 still gives up the current step and resumes in frame 1, not inline.
        co_await Delay(0);
        order.push_back("delay0 @" + std::to_string(Time::FrameCount()));
        // Frame 1 has not ended yet, so its end is the one waited for; NextFrame then leads to
        // frame 2.
        co_await WaitForEndOfFrame();
        order.push_back("end of frame @" + std::to_string(Time::FrameCount()));
        co_await NextFrame();
        order.push_back("next @" + std::to_string(Time::FrameCount()));
    };
    Task<void> t = run();
    EXPECT_EQ(order, std::vector<std::string>{"start"}); // runs until its first wait at once
    Frame();
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"start", "delay0 @1", "end of frame @1", "next @2"}));
}

TEST_F(TaskTest, WaitUntilIsCheckedOncePerFrame) {
    int checks = 0;
    bool open = false;
    Task<void> t = WaitUntil([&] {
        ++checks;
        return open;
    });
    EXPECT_EQ(checks, 1); // checked at once
    Frame();
    Frame();
    EXPECT_EQ(checks, 3);
    open = true;
    // Setting the flag completes nothing by itself; the task ends when the next frame runs the
    // check.
    EXPECT_FALSE(t.IsCompleted());
    Frame();
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(checks, 4);
    Task<void> already = WaitUntil([] { return true; });
    EXPECT_TRUE(already.IsCompleted());
}

TEST_F(TaskTest, CancellationNeverResumesTheCodeAfterTheWaitAndFreesTheFrame) {
    std::vector<int> frames;
    // Before start: the token is already cancelled.
    CancellationTokenSource early;
    early.Cancel();
    Task<void> a = RecordAfterDelay(100, DelayType::DeltaTime, frames, early.Token());
    // The delay throws at once, so the task is already cancelled when the call returns.
    EXPECT_TRUE(a.IsCanceled());
    // While waiting.
    CancellationTokenSource mid;
    Task<void> b = RecordAfterDelay(1000, DelayType::DeltaTime, frames, mid.Token());
    Frame();
    mid.Cancel();
    EXPECT_TRUE(b.IsCanceled());
    // Linked: the parent's cancellation reaches the linked token.
    CancellationTokenSource parent;
    CancellationTokenSource linked = CancellationTokenSource::CreateLinkedTokenSource({parent.Token(), CancellationToken::None()});
    Task<void> c = RecordAfterDelay(1000, DelayType::DeltaTime, frames, linked.Token());
    parent.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    EXPECT_TRUE(c.IsCanceled());
    // Owner destroyed.
    GameObject* page = GameObject::Create("page");
    Task<void> d = RecordAfterDelay(1000, DelayType::DeltaTime, frames, page->GetCancellationTokenOnDestroy());
    Object::Destroy(page);
    EXPECT_TRUE(d.IsCanceled());
    // Twelve frames are 1.2 s, more than the longest delay here (1000 ms): a wait that survived
    // its cancellation would have recorded a frame by then.
    for (int i = 0; i < 12; ++i) {
        Frame();
    }
    EXPECT_TRUE(frames.empty());
    // The four Task objects are still in scope, so the frames are freed on cancellation and not
    // with their handles.
    EXPECT_EQ(FrameProbe::alive, 0);
    EXPECT_THROW(d.Result(), OperationCanceledException);
}

TEST_F(TaskTest, CancellationCanBeCaughtByTheAwaitingCode) {
    CancellationTokenSource cts;
    std::string outcome;
    auto run = [&]() -> Task<void> {
        try {
            // Cancelling resumes this wait with an exception, inside Cancel(), so the outcome is
            // there without a frame. Once caught it no longer counts: the task ends as successful,
            // not cancelled.
            co_await Delay(500, cts.Token());
            outcome = "finished";
        } catch (const OperationCanceledException&) {
            outcome = "Initial navigation was canceled.";
        }
    };
    Task<void> t = run();
    cts.Cancel();
    EXPECT_EQ(outcome, "Initial navigation was canceled.");
    EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST_F(TaskTest, RegistrationsRunInOrderAndCanBeRemoved) {
    CancellationTokenSource cts;
    std::vector<int> calls;
    cts.Token().Register([&] { calls.push_back(1); }); // dropping the registration keeps the callback
    auto r2 = cts.Token().Register([&] { calls.push_back(2); });
    cts.Token().Register([&] { calls.push_back(3); });
    // Removed before the cancellation, so 2 is missing while 1 and 3 keep their order. The second
    // Cancel() adds nothing: no callback runs twice.
    r2.Dispose();
    cts.Cancel();
    cts.Cancel();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    cts.Token().Register([&] { calls.push_back(4); }); // already cancelled: runs at once
    EXPECT_EQ(calls, (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
    CancellationTokenSource failing;
    // A throwing callback does not keep the later one from running: 5 is recorded, and the failure
    // comes out of Cancel() in an AggregateException.
    failing.Token().Register([] { throw std::runtime_error("a"); });
    failing.Token().Register([&] { calls.push_back(5); });
    EXPECT_THROW(failing.Cancel(), AggregateException);
    EXPECT_EQ(calls.back(), 5);
}

TEST_F(TaskTest, InlineAndAsynchronousContinuationOrder) {
    for (ContinuationMode mode : {ContinuationMode::Inline, ContinuationMode::Asynchronous}) {
        std::vector<std::string> order;
        CompletionSource<std::string> tcs(mode);
        auto waiter = [&]() -> Task<void> {
            std::string v = co_await tcs.GetTask();
            order.push_back("resumed " + v);
        };
        Task<void> w = waiter();
        order.push_back("before set");
        // Inline mode resumes the waiter inside this call, so its entry falls between the test's
        // own two. Asynchronous mode returns first and resumes the waiter later, at the latest in
        // the frame stepped below.
        EXPECT_TRUE(tcs.TrySetResult("x"));
        order.push_back("after set");
        EXPECT_FALSE(tcs.TrySetResult("y")); // the first completion wins
        Frame();
        if (mode == ContinuationMode::Inline) {
            EXPECT_EQ(order, (std::vector<std::string>{"before set", "resumed x", "after set"}));
        } else {
            EXPECT_EQ(order, (std::vector<std::string>{"before set", "after set", "resumed x"}));
        }
        EXPECT_TRUE(w.IsCompletedSuccessfully());
        EXPECT_THROW(tcs.SetResult("z"), InvalidOperationException);
    }
}

TEST_F(TaskTest, WhenAnyAndWhenAll) {
    CompletionSource<int> a;
    CompletionSource<void> b;
    Task<void> slow = Delay(1000);
    Task<size_t> any = WhenAny({a.GetTask(), b.GetTask(), slow});
    EXPECT_FALSE(any.IsCompleted());
    // b stands at index 1 and its completion is enough; the other two stay pending and are used
    // again below.
    b.TrySetResult();
    ASSERT_TRUE(any.IsCompleted());
    EXPECT_EQ(any.Result(), 1u);
    a.TrySetResult(4);
    Task<size_t> again = WhenAny({a.GetTask(), slow});
    EXPECT_EQ(again.Result(), 0u);

    CompletionSource<int> x, y;
    Task<std::vector<int>> all = WhenAll(std::vector<Task<int>>{x.GetTask(), y.GetTask()});
    // y finishes first, yet the results follow the order of the tasks passed in: x's 1, then y's
    // 2.
    y.TrySetResult(2);
    EXPECT_FALSE(all.IsCompleted());
    x.TrySetResult(1);
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2}));

    CompletionSource<void> f1, f2;
    Task<void> failing = WhenAll({f1.GetTask(), f2.GetTask()});
    f1.TrySetException(std::make_exception_ptr(TimeoutException("Operation timed out after 8000ms (type=Response).")));
    EXPECT_FALSE(failing.IsCompleted()); // waits for every task
    f2.TrySetCanceled();
    try {
        failing.Result();
        FAIL();
    } catch (const TimeoutException& e) {
        EXPECT_STREQ(e.what(), "Operation timed out after 8000ms (type=Response).");
    }
    // Eleven frames are 1.1 s and let the 1000 ms delay run out before the test ends.
    for (int i = 0; i < 11; ++i) {
        Frame();
    }
}

TEST_F(TaskTest, FailuresOfForgottenOrDroppedTasksAreLogged) {
    LogCapture log;
    // The text is taken by value so that it lives in the coroutine frame: it is used a frame
    // later, when the caller's argument is gone.
    auto boom = [](std::string what) -> Task<void> {
        co_await NextFrame();
        throw InvalidOperationException(what);
    };
    boom("forgotten").Forget();
    {
        // Destroying the only handle does not stop the coroutine; it still runs in the next frame
        // and its failure is logged.
        Task<void> dropped = boom("dropped");
    }
    auto cancelled = []() -> Task<void> {
        co_await NextFrame();
        throw OperationCanceledException();
    };
    cancelled().Forget();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "forgotten"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "dropped"));
    EXPECT_FALSE(log.Contains("canceled"));
    Task<int> observed = [&]() -> Task<int> {
        co_await NextFrame();
        throw std::runtime_error("seen");
    }();
    Frame();
    EXPECT_THROW(observed.Result(), std::runtime_error);
}

TEST(TaskShutdownTest, FramesThatNeverFinishAreFreedWithTheApplication) {
    FrameProbe::alive = 0;
    // Declared outside the block so that it outlives the application: its task is still pending
    // when the application goes, and only the shutdown can free the waiting coroutine.
    auto never = std::make_unique<CompletionSource<void>>();
    {
        ManualClock clock;
        Application app(&clock);
        auto waiter = [](Task<void> t) -> Task<void> {
            FrameProbe probe;
            co_await t;
        };
        waiter(never->GetTask()).Forget();
        Task<void> waiting = WaitUntil([] { return false; });
        app.Step(0.1);
        EXPECT_EQ(FrameProbe::alive, 1);
    }
    EXPECT_EQ(FrameProbe::alive, 0);
}

TEST_F(TaskTest, WorkPostedFromAnotherThreadRunsOnTheFrameLoop) {
    std::atomic<bool> posted{false};
    std::thread::id ranOn;
    int value = 0;
    std::thread worker([&] {
        MainThread::Post([&] {
            ranOn = std::this_thread::get_id();
            value = 42;
        });
        posted = true;
    });
    // After the join the post has surely been made, so a value still 0 shows that the work is
    // queued for the frame.
    worker.join();
    EXPECT_TRUE(posted);
    EXPECT_EQ(value, 0); // nothing runs on the worker
    EXPECT_TRUE(MainThread::IsMainThread());
    Frame();
    EXPECT_EQ(value, 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

namespace {

// Reads, in its update, what other threads handed over.
class Reader final : public engine::Behaviour {
public:
    // Not owned, and read without a null check: it must be set before the first frame.
    int* value = nullptr;
    std::vector<int> seen;

protected:
    void Update() override { seen.push_back(*value); }
};

} // namespace

// What an I/O thread hands over between two frames (a socket's acknowledgement) is taken in right after input,
// like a finished web transfer: the next frame's updates see it, not only the frame after.
TEST_F(TaskTest, WorkPostedBetweenFramesIsSeenByTheNextFramesUpdates) {
    int value = 0;
    auto* reader = GameObject::Create("Reader")->AddComponent<Reader>();
    reader->value = &value;
    Frame(); // Start, and one update
    std::thread worker([&] { MainThread::Post([&] { value = 7; }); });
    worker.join();
    Frame();
    // One entry per update: 0 from the first frame, 7 from the second, whose updates ran after the
    // posted work.
    EXPECT_EQ(reader->seen, (std::vector<int>{0, 7}));
    // Work the main thread posts in an update still runs in that frame's task phase.
    bool ran = false;
    MainThread::Post([&] { ran = true; });
    EXPECT_FALSE(ran);
    Frame();
    EXPECT_TRUE(ran);
}
