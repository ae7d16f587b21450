// The splash page as the boot shows it, drawn offscreen: climbing through the steps, then the error panel after
// the network step failed for good.
#include "GoldenImage.h"
#include "PageFixture.h"

#include "app/bootstrapper/AppBootstrapper.h"
#include "engine/core/Settings.h"
#include "engine/task/CompletionSource.h"

namespace {

// A step the test answers by hand.
class HeldStep final : public app::IStartupOperation {
public:
    explicit HeldStep(std::string name) : name_(std::move(name)) {}
    std::string Name() const override { return name_; }
    bool Critical() const override { return true; }
    int MaxRetries() const override { return 0; }
    float Weight() const override { return 1; }
    engine::Task<app::OpResult> RunAsync(engine::CancellationToken) override {
        gate = engine::CompletionSource<app::OpResult>();
        return gate.GetTask();
    }
    void Answer(app::OpResult r) { gate.TrySetResult(std::move(r)); }

private:
    std::string name_;
    engine::CompletionSource<app::OpResult> gate;
};

class SplashGoldenTest : public pagetest::PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        for (const char* name : {"اتصال به سرور", "بررسی بهروزرسانی اجباری", "در حال بررسی وضعیت ورود کاربر",
                                 "دریافت تنظیمات", "اتصال به سوکت"}) {
            steps.push_back(std::make_shared<HeldStep>(name));
        }
        boot = std::make_unique<app::AppBootstrapper>(
            nullptr, std::make_shared<app::StartupRunner::Operations>(steps.begin(), steps.end()));
    }
    void Expect(const char* golden) {
        enginetest::ExpectMatchesGolden(*renderer, std::string(POOL_SOURCE_DIR "/tests/app/splash/golden/") + golden, 8,
                                        60);
    }

    std::vector<std::shared_ptr<HeldStep>> steps;
    std::unique_ptr<app::AppBootstrapper> boot;
};

TEST_F(SplashGoldenTest, TheBarClimbsWithTheStepsAndAFailureShowsTheErrorPanel) {
    engine::Task<void> run = boot->RunAsync({});
    Run(0.6);
    steps[0]->Answer(app::OpResult::Ok());
    Run(0.1);
    steps[1]->Answer(app::OpResult::Ok());
    Run(0.1);
    steps[2]->Answer(app::OpResult::Ok());
    Run(1.5); // the bar eases toward 3/5 while the settings step runs
    auto* splash = dynamic_cast<app::SplashDialog*>(Zolt::UI::Controller::UIController::CurrentWindow());
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->view->statusText->GetText(), "مرحله (4/5) دریافت تنظیمات");
    EXPECT_EQ(splash->view->progressText->GetText().rfind("بارگذاری ", 0), 0u);
    ASSERT_NE(splash->view->bgImage->sprite, nullptr); // loaded from the icon category, faded in
    EXPECT_FLOAT_EQ(splash->view->bgImage->color.a, 1.0f);
    Expect("splash_climbing.png");

    // A fresh run that fails at the network step: the error panel names it.
    app::AppBootstrapper failing(nullptr, std::make_shared<app::StartupRunner::Operations>(steps.begin(), steps.end()));
    failing.UseSplash(splash);
    engine::Task<void> second = failing.RunAsync({});
    Run(0.1);
    steps[0]->Answer(app::OpResult::Fail("WebCore configuration failed."));
    Run(1.0);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_NE(splash->view->errorText->GetText().find("- اتصال به سرور (حیاتی)"), std::string::npos);
    EXPECT_TRUE(splash->view->errorGroup->interactable);
    Expect("splash_error.png");
}

} // namespace
