/*
 * Drives StartupRunner with scripted steps on a manual clock, so a back-off wait passes only when
 * a test steps the loop. A test builds its steps, hands them to the fixture, which turns the
 * runner's events into lines of text, starts a task and steps frames until that task is complete.
 * The outcome is then compared from several sides: the task's result, the event texts, the times
 * of the attempts and the captured log. Event texts and log belong to the fixture, so a test that
 * loops over cases clears what it compares at the start of each case.
 */
#include "app/bootstrap/StartupLog.h"
#include "app/bootstrap/StartupRunner.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Errors.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/task/CompletionSource.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

using namespace app;
using namespace engine;

namespace {

// A step whose attempts go as scripted: "ok", "fail:<text>", "throw:<message>"; the last entry repeats.
class ScriptedStep final : public IStartupOperation {
public:
    // The script needs at least one entry, because RunAsync reads the entry at size() - 1 at the
    // latest. The default of two retries allows three attempts.
    ScriptedStep(std::string name, std::vector<std::string> script, int maxRetries = 2, bool critical = true)
        : name_(std::move(name)), script_(std::move(script)), maxRetries_(maxRetries), critical_(critical) {}
    std::string Name() const override { return name_; }
    bool Critical() const override { return critical_; }
    int MaxRetries() const override { return maxRetries_; }
    float Weight() const override { return 1; }
    Task<OpResult> RunAsync(CancellationToken) override {
        // The time is stored before the script is read, so the vector's size already counts this
        // attempt and size() - 1 is its index.
        attemptsAtMs.push_back(Time::RealtimeNs() / 1000000);
        // The index is capped at the last entry: with {"fail:a", "ok"} the attempts read entries
        // 0, 1, 1, and with {"fail:a"} four attempts all read entry 0.
        const std::string& next = script_[std::min(attemptsAtMs.size() - 1, script_.size() - 1)];
        if (next == "ok") {
            return FromResult(OpResult::Ok());
        }
        if (next.rfind("fail:", 0) == 0) {
            return FromResult(OpResult::Fail(next.substr(5)));
        }
        // Whatever is neither "ok" nor "fail:" ends here, and the six characters of "throw:" are
        // cut off. The exception travels inside the returned task, not out of the call itself.
        return FromException<OpResult>(std::make_exception_ptr(std::runtime_error(next.substr(6))));
    }
    std::vector<int64_t> attemptsAtMs;
    // Swaps the script but keeps the recorded attempts, so the index counts on from the old ones.
    // After two attempts a new {"ok"} is read at min(2, 0) = 0; a longer script would not start at
    // its first entry.
    void Script(std::vector<std::string> s) { script_ = std::move(s); }

private:
    std::string name_;
    std::vector<std::string> script_;
    int maxRetries_;
    bool critical_;
};

class StartupRunnerTest : public ::testing::Test {
protected:
    ManualClock clock;
    // The loop takes the clock's address, so the clock has to be declared before it.
    Application loop{&clock};
    LogCapture log;
    std::vector<std::string> events;

    // Shares the steps with the runner, so a test can go on reading their attempt times and
    // changing their scripts. The subscribers capture the fixture and append to one vector, which
    // keeps events of different kinds in the order they were raised.
    std::shared_ptr<StartupRunner> Runner(std::vector<std::shared_ptr<ScriptedStep>> steps) {
        auto ops = std::make_shared<StartupRunner::Operations>(steps.begin(), steps.end());
        auto runner = std::make_shared<StartupRunner>(ops);
        runner->OnStepStarted.Subscribe([this](int i, int n, const std::string& name) {
            events.push_back(Format("started {0}/{1} {2}", i, n, name));
        });
        runner->OnStepRetry.Subscribe([this](const std::string& name, int a, int n) {
            events.push_back(Format("retry {0} {1}/{2}", name, a, n));
        });
        runner->OnStepFailed.Subscribe([this](const std::string& name, const std::string& error, bool critical) {
            events.push_back(Format("failed {0} {1} {2}", name, error, critical));
        });
        runner->OnAllCompleted.Subscribe([this] { events.push_back("completed"); });
        return runner;
    }
    // Gives a task at most 100 frames of 0.1 s, which is 10 s of manual time; the longest back-off
    // here needs 500 + 1000 + 2000 = 3500 ms. A completed task takes no frame. The assertion
    // leaves only this helper, so the calling test runs on after a failure.
    template <class T> void Settle(const Task<T>& task) {
        for (int i = 0; i < 100 && !task.IsCompleted(); ++i) {
            loop.Step(0.1);
        }
        ASSERT_TRUE(task.IsCompleted());
    }
    // The start-up lines without their prefix and time stamp.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& l : log.Lines()) {
            // The time stamp ends in "s] ", and the text after those three characters is kept. A
            // line without the prefix or without the stamp is dropped.
            const auto at = l.text.find("s] ");
            if (l.text.rfind(StartupLog::PREFIX, 0) == 0 && at != std::string::npos) {
                out.push_back(l.text.substr(at + 3));
            }
        }
        return out;
    }
};

// Attempts at 0, 500 and 1500 give {500, 1000}. One attempt or none gives an empty list, since the
// loop starts at the second entry.
std::vector<int64_t> Gaps(const std::vector<int64_t>& at) {
    std::vector<int64_t> gaps;
    for (size_t i = 1; i < at.size(); ++i) {
        gaps.push_back(at[i] - at[i - 1]);
    }
    return gaps;
}

} // namespace

TEST_F(StartupRunnerTest, EachStepIsTriedAgainAfterAGrowingWait) {
    struct Case {
        std::string name;
        // Counts the attempts after the first, so 2 means up to three. A negative number acts like
        // 0: one attempt and no wait.
        int maxRetries;
        std::vector<std::string> script;
        bool success;
        std::string error;
        std::vector<int64_t> gaps;
        std::vector<std::string> events;
    };
    // The wait starts at 500 ms and doubles before each further attempt, and a success ends the
    // series early. In a retry text the first number is the attempt about to start and the second
    // is maxRetries + 1, so the first retry of two reads 2/3.
    for (const Case& c : std::vector<Case>{
             {"no retries", 0, {"fail:Retryable: down"}, false, "Retryable: down", {}, {}},
             {"negative", -3, {"fail:x"}, false, "x", {}, {}},
             {"third time lucky", 2, {"fail:a", "fail:b", "ok"}, true, "", {500, 1000},
              {"retry third time lucky 2/3", "retry third time lucky 3/3"}},
             {"four attempts", 3, {"fail:a"}, false, "a", {500, 1000, 2000},
              {"retry four attempts 2/4", "retry four attempts 3/4", "retry four attempts 4/4"}},
             {"always throws", 2, {"throw:boom 1", "throw:boom 2", "throw:boom 3"}, false,
              "std::runtime_error: boom 3", {500, 1000},
              {"retry always throws 2/3", "retry always throws 3/3"}},
         }) {
        SCOPED_TRACE(c.name);
        events.clear();
        log.Clear();
        auto step = std::make_shared<ScriptedStep>(c.name, c.script, c.maxRetries);
        auto runner = Runner({step});
        // Calls the retry loop without a pass around it. That is why the failing cases expect
        // retry events at most, with no "started" or "failed" line.
        Task<OpResult> attempts = runner->RunWithRetries(step, {});
        Settle(attempts);
        EXPECT_EQ(attempts.Result().Success, c.success);
        // The error is that of the last attempt: three throws end in "boom 3", with the
        // exception's type name in front.
        EXPECT_EQ(attempts.Result().Error, c.error);
        EXPECT_EQ(Gaps(step->attemptsAtMs), c.gaps);
        EXPECT_EQ(events, c.events);
        const auto lines = Lines();
        // One back-off line for each gap shows that no wait follows the last attempt.
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Backoff", 0) == 0; }),
                  static_cast<long>(c.gaps.size()));
    }
    // The lines of one retried step.
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "Executing always throws (Attempt 1)",
                           "always throws threw exception: std::runtime_error: boom 1",
                           "Retrying always throws | Attempt 2/3",
                           "Backoff delay: 500 ms",
                           "Executing always throws (Attempt 2)",
                           "always throws threw exception: std::runtime_error: boom 2",
                           "Retrying always throws | Attempt 3/3",
                           "Backoff delay: 1000 ms",
                           "Executing always throws (Attempt 3)",
                           "always throws threw exception: std::runtime_error: boom 3",
                       }));
}

TEST_F(StartupRunnerTest, ACriticalFailureEndsThePassAndTheRetryRunsFromThatStep) {
    std::vector<std::shared_ptr<ScriptedStep>> steps;
    for (const char* name : {"one", "two", "three", "four", "five"}) {
        // Zero retries make a failing step final at its first attempt, so no back-off gets in the
        // way.
        steps.push_back(std::make_shared<ScriptedStep>(name, std::vector<std::string>{"ok"}, 0));
    }
    steps[1]->Script({"fail:Retryable: no server"});
    auto runner = Runner(steps);
    Task<StartupRunResult> run = runner->RunAsync({});
    Settle(run);
    EXPECT_FALSE(run.Result().Success);
    EXPECT_EQ(run.Result().Failures, (std::vector<FailureInfo>{{"two", "Retryable: no server", true}}));
    // Index 1 failed and 2 to 4 never started, yet all four are marked, because a retry has to run
    // everything that has not succeeded. Index 0 succeeded and stays out.
    EXPECT_EQ(runner->FailedOpIndexes(), (std::set<int>{1, 2, 3, 4}));
    EXPECT_TRUE(steps[2]->attemptsAtMs.empty()) << "the later steps do not run";
    EXPECT_EQ(events, (std::vector<std::string>{"started 1/5 one", "started 2/5 two",
                                                "failed two Retryable: no server True"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Startup aborted after"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Step FAILED: two | Critical=True | Error=Retryable: no server"));

    // Still failing: the marks stay for the next retry.
    events.clear();
    Task<StartupRunResult> again = runner->RetryFailedAsync({});
    Settle(again);
    EXPECT_FALSE(again.Result().Success);
    EXPECT_EQ(runner->FailedOpIndexes(), (std::set<int>{1, 2, 3, 4}));
    // A retried step keeps its place in the full list: it is 2/5 again, not 1/4.
    EXPECT_EQ(events.front(), "started 2/5 two");

    steps[1]->Script({"ok"});
    events.clear();
    Task<StartupRunResult> retried = runner->RetryFailedAsync({});
    Settle(retried);
    EXPECT_TRUE(retried.Result().Success);
    EXPECT_EQ(events, (std::vector<std::string>{"started 2/5 two", "started 3/5 three", "started 4/5 four",
                                                "started 5/5 five", "completed"}));
    EXPECT_TRUE(runner->FailedOpIndexes().empty());
    EXPECT_EQ(steps[0]->attemptsAtMs.size(), 1u) << "the first step is not run again";

    // Nothing marked: success without an event.
    events.clear();
    // There is no Settle here on purpose: with nothing marked, the task must be complete as soon
    // as the call returns.
    Task<StartupRunResult> nothing = runner->RetryFailedAsync({});
    EXPECT_TRUE(nothing.IsCompleted());
    EXPECT_TRUE(nothing.Result().Success);
    EXPECT_TRUE(events.empty());
}

TEST_F(StartupRunnerTest, ANonCriticalFailureLetsThePassGoOn) {
    auto optional = std::make_shared<ScriptedStep>("optional", std::vector<std::string>{"fail:meh"}, 0, false);
    auto last = std::make_shared<ScriptedStep>("last", std::vector<std::string>{"ok"}, 0);
    auto runner = Runner({optional, last});
    Task<StartupRunResult> run = runner->RunAsync({});
    Settle(run);
    // The pass reaches its end and raises "completed", but its result is still a failure. A
    // listener can't read success from the event alone.
    EXPECT_FALSE(run.Result().Success);
    EXPECT_EQ(run.Result().Failures, (std::vector<FailureInfo>{{"optional", "meh", false}}));
    EXPECT_EQ(events.back(), "completed");
    // Only the optional step is marked, as the one after it ran and succeeded.
    EXPECT_EQ(runner->FailedOpIndexes(), std::set<int>{0});
    EXPECT_EQ(last->attemptsAtMs.size(), 1u);
}

TEST_F(StartupRunnerTest, AnEmptyListSucceedsAndANullListIsRefused) {
    auto runner = Runner({});
    Task<StartupRunResult> run = runner->RunAsync({});
    Settle(run);
    EXPECT_TRUE(run.Result().Success);
    EXPECT_EQ(events, std::vector<std::string>{"completed"});
    // An assertion, because the next lines index into the list.
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], "Runner started.");
    EXPECT_EQ(Lines()[1], "All steps completed in 0 ms");
    try {
        // The null list has to be refused in the constructor itself; getting past this line is the
        // failure.
        StartupRunner none(nullptr);
        FAIL();
    } catch (const ArgumentNullException& e) {
        EXPECT_EQ(e.ParamName(), "ops");
    }
}

TEST_F(StartupRunnerTest, ACancelledPassLeavesEveryStepThatDidNotCompleteToRunAgain) {
    struct Case {
        std::string name;
        int cancelAfterMs; // -1: before the pass
        std::set<int> marked;
        size_t firstStepAttempts;
    };
    for (const Case& c : std::vector<Case>{{"before the first step", -1, {0, 1, 2}, 0},
                                           {"in the second step's back-off", 300, {1, 2}, 1}}) {
        SCOPED_TRACE(c.name);
        events.clear();
        auto first = std::make_shared<ScriptedStep>("first", std::vector<std::string>{"ok"});
        // The first attempt fails at once and opens a 500 ms back-off, so a cancel at 300 ms falls
        // inside it.
        auto second = std::make_shared<ScriptedStep>("second", std::vector<std::string>{"fail:a", "ok"});
        auto third = std::make_shared<ScriptedStep>("third", std::vector<std::string>{"ok"});
        auto runner = Runner({first, second, third});
        CancellationTokenSource leaving;
        if (c.cancelAfterMs < 0) {
            leaving.Cancel();
        }
        Task<StartupRunResult> run = runner->RunAsync(leaving.Token());
        // For 300 this steps at t = 0, 100 and 200, three frames in all; for -1 it doesn't step.
        for (int t = 0; t < c.cancelAfterMs; t += 100) {
            loop.Step(0.1);
        }
        // In the first case the source is already cancelled, and this second call must change
        // nothing.
        leaving.Cancel();
        Settle(run);
        // A cancelled pass ends as a cancelled task, not as a result with Success set to false.
        EXPECT_TRUE(run.IsCanceled());
        EXPECT_EQ(runner->FailedOpIndexes(), c.marked);
        EXPECT_EQ(first->attemptsAtMs.size(), c.firstStepAttempts);
        EXPECT_EQ(std::count(events.begin(), events.end(), "completed"), 0);

        // The retry runs what the cancelled pass left, instead of reporting success without it.
        Task<StartupRunResult> retried = runner->RetryFailedAsync({});
        Settle(retried);
        EXPECT_TRUE(retried.Result().Success);
        // Exactly one attempt in both cases: the cancelled pass never got to the third step, and
        // the retry did.
        EXPECT_EQ(third->attemptsAtMs.size(), 1u);
    }
}
