// The splash page's bar, its percentage and the failure text.
#include "SplashFixture.h"

#include <cmath>

namespace apptest {
namespace {

using app::FailureInfo;
using app::SplashView;
using app::StartupRunResult;

TEST_F(SplashFixture, TheTargetAndThePercentageFollowTheSteps) {
    struct Case {
        float completed, total, target;
        const char* text; // the percentage line after the call
    };
    // The dash shows whether a call writes the line at all, since no progress text looks like it.
    view->progressText->SetText("-");
    // The 0 of 5 case has to come first: it replaces the dash, and the later cases expect that
    // same text because they leave the line alone. The target is completed over total, held to 1,
    // so 7 of 5 gives 1; a total of 0 counts as finished.
    for (const Case& c : {Case{0, 5, 0.0f, "در حال بارگذاری بازی"}, Case{1, 5, 0.2f, "در حال بارگذاری بازی"},
                          Case{7, 5, 1.0f, "در حال بارگذاری بازی"}, Case{3, 0, 1.0f, "در حال بارگذاری بازی"}}) {
        view->SetProgress(c.completed, c.total);
        EXPECT_FLOAT_EQ(view->targetProgress, c.target) << c.completed << "/" << c.total;
        EXPECT_EQ(Percent(), c.text) << c.completed << "/" << c.total; // only a 0 writes the line
    }
    // A negative count is held to a target of 0 but is not the 0 that writes the line, so the dash
    // put back here survives.
    view->progressText->SetText("-");
    view->SetProgress(-1, 5);
    EXPECT_FLOAT_EQ(view->targetProgress, 0.0f);
    EXPECT_EQ(Percent(), "-");
}

TEST_F(SplashFixture, ThePercentageRoundsHalvesToTheEvenNumberAndZeroChangesNothing) {
    struct Case {
        float progress;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary, so 12.5 and 37.5 are true halves: the first goes down
    // to 12, the second up to 38.
    for (const Case& c : {Case{0.125f, "بارگذاری 12%"}, Case{0.375f, "بارگذاری 38%"}, Case{0.5f, "بارگذاری 50%"},
                          Case{0.994f, "بارگذاری 99%"}, Case{1.0f, "بارگذاری 100%"}}) {
        view->SetLoadingProgress(c.progress);
        EXPECT_EQ(Percent(), c.text) << c.progress;
        EXPECT_FLOAT_EQ(view->GetLoadingProgress(), c.progress);
    }
    // This must follow the loop, whose last case left the bar at 1: a zero changes neither the
    // text nor the stored progress.
    view->SetLoadingProgress(0);
    EXPECT_EQ(Percent(), "بارگذاری 100%");
    EXPECT_FLOAT_EQ(view->GetLoadingProgress(), 1.0f);
}

TEST_F(SplashFixture, TheBarClosesTheFrameTimesShareOfTheDistanceLeft) {
    view->SetProgress(1, 1);
    loop.Step(0.25); // first frame of the behaviour
    const float first = view->GetLoadingProgress();
    loop.Step(0.25);
    // A 0.25 s frame covers a quarter of what is left, so a bar at 0.25 with target 1 would go to
    // 0.4375.
    EXPECT_NEAR(view->GetLoadingProgress(), first + (1 - first) * 0.25f, 1e-5);
    // Sixty more such frames leave about 0.75 to the 60th power of the distance, far below the
    // tolerance of the next check.
    for (int i = 0; i < 60; ++i) {
        loop.Step(0.25);
    }
    EXPECT_GT(view->GetLoadingProgress(), 0.999f);
    EXPECT_EQ(Percent(), "بارگذاری 100%");
    // A long frame moves it all the way, never past.
    view->SetProgress(1, 4);
    // The bar also moves backwards when the target drops. From about 1 with a target of 0.25, an
    // unlimited share of 3 would land near 1 - 3 * 0.75 = -1.25.
    loop.Step(3.0);
    EXPECT_FLOAT_EQ(view->GetLoadingProgress(), 0.25f);
}

TEST(SplashFailureText, NamesEveryFailedStepWithItsMarkAndError) {
    EXPECT_EQ(SplashView::BuildFailureMessage(StartupRunResult(false, {})), "خطای نامشخص.");
    // Only a critical step gets the mark after its name; the other keeps the space that precedes
    // the mark. The last error ends the text without a line break.
    const StartupRunResult result(false, {FailureInfo("A", "x", true), FailureInfo("B", "y", false)});
    EXPECT_EQ(SplashView::BuildFailureMessage(result), "مشکلی در بارگذاری پیش آمده:\n- A (حیاتی)\n  x\n- B \n  y");
}

TEST_F(SplashFixture, TheVersionLineAndThePanels) {
    view->versionText->SetText("template");
    // An empty version leaves the text already in the label.
    view->SetVersionText("");
    EXPECT_EQ(view->versionText->GetText(), "template");
    view->SetVersionText("1.0.0");
    EXPECT_NE(view->versionText->GetText(), "template");
    EXPECT_NE(view->versionText->GetText().find("نسخه"), std::string::npos);
    // The three settings of the group switch together: a panel with only its alpha at 0 would
    // still catch clicks meant for what lies under it.
    dialog->ShowErrorUI(false);
    EXPECT_EQ(view->errorGroup->alpha, 0.0f);
    EXPECT_FALSE(view->errorGroup->interactable);
    EXPECT_FALSE(view->errorGroup->blocksRaycasts);
    dialog->ShowErrorUI(true);
    EXPECT_TRUE(view->errorGroup->interactable && view->errorGroup->blocksRaycasts);
    EXPECT_EQ(view->errorGroup->alpha, 1.0f);
}

} // namespace
} // namespace apptest
