/*
 * Checks two ways to stop waiting for a task: a time limit and a cancellation token. A test wraps
 * a delayed task, or one it completes by hand, moves a manual clock in frames and then looks at
 * the state of the wrapping task. For the time limit the log is compared as a whole list, so the
 * order of the lines counts as well as their text. Running frames far past the limit shows whether
 * a timer was left behind, since it would add a line.
 */
#include "app/bootstrap/TaskTimeout.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/task/CompletionSource.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using app::TaskExtention;
using app::TaskTimeout;
using namespace engine;

namespace {

class TaskTimeoutTest : public ::testing::Test {
protected:
    ManualClock clock;
    Application loop{&clock};
    LogCapture log;
    // Frames of 100 ms on the manual clock.
    void Run(int milliseconds) {
        // The division drops any remainder, so 250 would run only two frames; callers pass
        // multiples of 100.
        for (int i = 0; i < milliseconds / 100; ++i) {
            loop.Step(0.1);
        }
    }
    std::vector<std::string> TimeoutLines() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) {
            // A match at position 0 tests for the prefix, which keeps log lines from elsewhere out
            // of the exact comparisons.
            if (line.text.rfind("[TaskTimeout]", 0) == 0) {
                out.push_back(line.text);
            }
        }
        return out;
    }
};

// The delay counts the loop's frames, so After(300, 7) finishes in the third 100 ms frame and not
// by itself.
Task<int> After(int milliseconds, int value) {
    co_await Delay(milliseconds, DelayType::UnscaledDeltaTime);
    co_return value;
}

} // namespace

TEST_F(TaskTimeoutTest, WithoutALimitTheTaskIsAwaitedDirectly) {
    // Zero and a negative limit both switch the limit off, and the log shows the number as it was
    // given.
    for (int limit : {0, -5}) {
        SCOPED_TRACE(limit);
        log.Clear();
        Task<int> waited = TaskTimeout::WithTimeout(After(300, 7), limit);
        Run(300);
        ASSERT_TRUE(waited.IsCompletedSuccessfully());
        EXPECT_EQ(waited.Result(), 7);
        // Ten more seconds pass after the result; the list below still has just three lines, so no
        // timer was started.
        Run(10000);
        EXPECT_EQ(TimeoutLines(), (std::vector<std::string>{
                                      "[TaskTimeout] START  type=int  timeoutMs=" + std::to_string(limit) + "  thread=1",
                                      "[TaskTimeout] timeout disabled, awaiting directly  type=int",
                                      "[TaskTimeout] DONE (no timeout)  type=int  elapsed=300ms",
                                  }));
    }
}

TEST_F(TaskTimeoutTest, AFastResultWinsAndStopsTheTimer) {
    Task<int> waited = TaskTimeout::WithTimeout(After(100, 42), 8000);
    Run(100);
    ASSERT_TRUE(waited.IsCompletedSuccessfully());
    EXPECT_EQ(waited.Result(), 42);
    Run(9000); // well past the limit: the stopped timer writes nothing
    // The caller's "AWAIT RESUMED" line comes before the racer's "RESULT" line: completing the
    // shared outcome resumes the waiting side before the racer writes its own line.
    EXPECT_EQ(TimeoutLines(), (std::vector<std::string>{
                                  "[TaskTimeout] START  type=int  timeoutMs=8000  thread=1",
                                  "[TaskTimeout] AWAIT RESUMED (success)  type=int  elapsed=100ms  thread=1",
                                  "[TaskTimeout] RESULT  type=int  elapsed=100ms  won=True  thread=1",
                              }));
}

TEST_F(TaskTimeoutTest, ATaskThatNeverFinishesTimesOutAfter8000MsOfTheEngineClock) {
    CompletionSource<std::string> never;
    Task<std::string> waited = TaskTimeout::WithTimeout(never.GetTask(), 8000);
    // 79 frames reach 7900 ms, one frame short of the limit. The single frame after it makes 8000,
    // so the limit is checked from both sides.
    Run(7900);
    EXPECT_FALSE(waited.IsCompleted()) << "7.9 s in";
    Run(100);
    ASSERT_TRUE(waited.IsFaulted());
    try {
        // Reading the result of a faulted task throws its error, which is how the time-out gets to
        // the handler below.
        waited.Result();
        FAIL() << "no time-out error";
    } catch (const TimeoutException& e) {
        EXPECT_STREQ(e.what(), "Operation timed out after 8000ms (type=string).");
    }
    // The task was not stopped: its late result only says it lost.
    never.TrySetResult("late");
    // The late result is logged with won=False and still 8000ms, as the clock has not moved since
    // the time-out. The caller has already been given its error and gets nothing more.
    EXPECT_EQ(TimeoutLines(), (std::vector<std::string>{
                                  "[TaskTimeout] START  type=string  timeoutMs=8000  thread=1",
                                  "[TaskTimeout] AWAIT RESUMED (timeout)  type=string  elapsed=8000ms",
                                  "[TaskTimeout] TIMEOUT  type=string  elapsed=8000ms  won=True  thread=1",
                                  "[TaskTimeout] RESULT  type=string  elapsed=8000ms  won=False  thread=1",
                              }));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[TaskTimeout] TIMEOUT"));
}

TEST_F(TaskTimeoutTest, TheTasksOwnFailureOrCancellationReachesTheCaller) {
    struct Case {
        std::exception_ptr error;
        std::string raced;   // the racer's line
        std::string resumed; // the caller's line
    };
    const auto own = std::make_exception_ptr(std::runtime_error("socket closed"));
    for (const Case& c : {
             Case{own, "[TaskTimeout] FAULT  type=int  elapsed=200ms  won=True  err=socket closed  thread=1",
                  "[TaskTimeout] AWAIT RESUMED (fault)  type=int  elapsed=200ms  err=socket closed"},
             Case{std::make_exception_ptr(OperationCanceledException()),
                  "[TaskTimeout] CANCEL  type=int  elapsed=200ms  won=True  thread=1",
                  "[TaskTimeout] AWAIT RESUMED (cancelled)  type=int  elapsed=200ms"},
         }) {
        SCOPED_TRACE(c.raced);
        log.Clear();
        CompletionSource<int> source;
        Task<int> waited = TaskTimeout::WithTimeout(source.GetTask(), 8000);
        Run(200);
        // Both cases enter as an exception; its type alone decides between the FAULT and the
        // CANCEL line.
        source.TrySetException(c.error);
        // No frame is stepped in between, so the failure has to reach the caller within the call
        // that sets it.
        ASSERT_TRUE(waited.IsCompleted());
        // Two exception pointers are equal only if they refer to the same exception object, so a
        // copy or a wrapper would fail here.
        EXPECT_EQ(waited.Exception(), c.error) << "the task's own error object, not a wrapper";
        // 9000 ms more goes past the limit; a timer still running would add a TIMEOUT line to the
        // list.
        Run(9000);
        EXPECT_EQ(TimeoutLines(), (std::vector<std::string>{"[TaskTimeout] START  type=int  timeoutMs=8000  thread=1",
                                                            c.resumed, c.raced}));
    }
}

TEST_F(TaskTimeoutTest, WithCancellationStopsWaitingWhenTheTokenFires) {
    enum class Token { Never, AlreadyCancelled, CancelledAt200 };
    struct Case {
        Token token;
        bool taskFails;
        // Read after the first frame, while atEnd is read once the work itself has finished or
        // failed.
        TaskStatus at100;
        TaskStatus atEnd;
    };
    for (const Case& c : {
             Case{Token::Never, false, TaskStatus::Pending, TaskStatus::Succeeded},
             Case{Token::Never, true, TaskStatus::Pending, TaskStatus::Faulted},
             Case{Token::AlreadyCancelled, false, TaskStatus::Canceled, TaskStatus::Canceled},
             Case{Token::CancelledAt200, false, TaskStatus::Pending, TaskStatus::Canceled},
         }) {
        // Packs the case into one number: 1 is Never with a failing task, 20 is CancelledAt200
        // with one that succeeds.
        SCOPED_TRACE(static_cast<int>(c.token) * 10 + c.taskFails);
        CancellationTokenSource source;
        if (c.token == Token::AlreadyCancelled) {
            source.Cancel();
        }
        CompletionSource<void> work;
        Task<void> waited = TaskExtention::WithCancellation(
            work.GetTask(), c.token == Token::Never ? CancellationToken::None() : source.Token());
        loop.Step(0.1);
        EXPECT_EQ(waited.Status(), c.at100);
        loop.Step(0.1);
        // Two frames have passed, so this is the 200 ms mark. The work finishes one frame later,
        // when the wait is already cancelled.
        if (c.token == Token::CancelledAt200) {
            source.Cancel();
        }
        loop.Step(0.1);
        // The task finishes after the waiting was given up: the outcome does not change.
        if (c.taskFails) {
            work.TrySetException(std::make_exception_ptr(std::runtime_error("failed")));
        } else {
            work.TrySetResult();
        }
        loop.Step(0.1);
        EXPECT_EQ(waited.Status(), c.atEnd);
        waited.Exception(); // seen
    }
}
