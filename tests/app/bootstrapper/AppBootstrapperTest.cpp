// The bootstrapper driving the splash page from the start-up runner: the texts and the bar at each event, the
// error panel with its retry button after a failure, and no second run while one is going.
#include "SplashFixture.h"

#include "app/bootstrapper/AppBootstrapper.h"
#include "engine/task/CompletionSource.h"
#include "foundation/state/AppState.h"

#include <deque>

namespace apptest {
namespace {

using app::OpResult;

// A step that waits for the test to answer each attempt.
class GatedStep final : public app::IStartupOperation {
public:
    explicit GatedStep(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    bool Critical() const override { return true; }
    int MaxRetries() const override { return 0; }
    float Weight() const override { return 1; }
    engine::Task<OpResult> RunAsync(engine::CancellationToken) override {
        ++attempts;
        gate = engine::CompletionSource<OpResult>();
        return gate.GetTask();
    }
    void Answer(OpResult r) { gate.TrySetResult(std::move(r)); }
    int attempts = 0;

private:
    std::string name_;
    engine::CompletionSource<OpResult> gate;
};

class AppBootstrapperTest : public SplashFixture {
protected:
    void SetUp() override {
        SplashFixture::SetUp();
        for (const char* name : {"A", "B", "C"}) {
            steps.push_back(std::make_shared<GatedStep>(name));
        }
        auto ops = std::make_shared<app::StartupRunner::Operations>(steps.begin(), steps.end());
        boot = std::make_unique<app::AppBootstrapper>(state, ops);
        boot->UseSplash(dialog);
    }
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i) {
            loop.Step(0.05);
        }
    }

    std::shared_ptr<app::AppState> state = std::make_shared<app::AppState>();
    std::vector<std::shared_ptr<GatedStep>> steps;
    std::unique_ptr<app::AppBootstrapper> boot;
};

TEST_F(AppBootstrapperTest, TheSplashFollowsTheStepsAndAFailureOffersARetryThatCannotOverlap) {
    engine::Task<void> run = boot->RunAsync({});
    Frames();
    EXPECT_EQ(Status(), "مرحله (1/3) A");
    EXPECT_EQ(Percent(), "در حال بارگذاری بازی");
    EXPECT_FALSE(view->errorGroup->interactable);
    steps[0]->Answer(OpResult::Ok());
    Frames();
    EXPECT_EQ(Status(), "مرحله (2/3) B");
    EXPECT_NEAR(view->targetProgress, 1.0f / 3, 1e-6);
    steps[1]->Answer(OpResult::Fail("Retryable: down"));
    Frames();
    ASSERT_TRUE(run.IsCompleted());
    EXPECT_FALSE(boot->IsDone());
    EXPECT_EQ(Status(), "بارگذاری ناموفق.");
    EXPECT_EQ(view->errorText->GetText(), "مشکلی در بارگذاری پیش آمده:\n- B (حیاتی)\n  Retryable: down");
    EXPECT_TRUE(view->errorGroup->interactable);
    EXPECT_EQ(view->loadingGroup->alpha, 0.0f);

    // The retry button runs the marked steps; a second press while it runs starts nothing.
    view->retryButton->Press();
    Frames();
    EXPECT_TRUE(boot->Running());
    EXPECT_FALSE(view->errorGroup->interactable);
    view->retryButton->Press();
    Frames();
    EXPECT_EQ(steps[1]->attempts, 2);
    EXPECT_EQ(steps[0]->attempts, 1);
    steps[1]->Answer(OpResult::Ok());
    Frames();
    EXPECT_EQ(Status(), "مرحله (3/3) C");
    steps[2]->Answer(OpResult::Ok());
    Frames();
    EXPECT_EQ(steps[2]->attempts, 1);
    EXPECT_TRUE(boot->IsDone());
    EXPECT_TRUE(state->IsNetworkInitialized());
    EXPECT_TRUE(boot->UntilSuccessResult().IsCompleted());
    EXPECT_EQ(Status(), "بارگذاری موفق");
    EXPECT_FLOAT_EQ(view->targetProgress, 1.0f);
    boot->MarkSuccess();

    // Done: another run shows and runs nothing.
    engine::Task<void> again = boot->RunAsync({});
    Frames();
    EXPECT_TRUE(again.IsCompleted());
    EXPECT_EQ(steps[0]->attempts, 1);
}

} // namespace
} // namespace apptest
