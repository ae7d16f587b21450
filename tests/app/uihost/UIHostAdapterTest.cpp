/*
 * Shows popups through the host adapter and checks how the task of each show ends: with success,
 * as cancelled or as faulted. The tests advance the frames themselves through Frame, Run and
 * Settle, so they can look at a task in the middle of an animation and act on the page there. Most
 * checks call the adapter directly; one puts it behind a router and an executor that share a
 * context, to see that a failing action ends the navigation.
 */
#include "tests/foundation/ui/PageFixture.h"

#include "app/routing/AppRouter.h"
#include "app/uihost/UIHostAdapter.h"
#include "foundation/okpopup/OkPopup.h"

using namespace pagetest;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::HideAllScreensAction;
using Kavo::Navigation::Routing::RouteContext;
using Kavo::Navigation::Routing::RoutePlan;
using Kavo::Navigation::Routing::RoutePlanExecutor;
using Kavo::Navigation::Routing::RoutePlanPtr;
using Kavo::Navigation::Routing::ShowScreenAction;
using Kavo::Navigation::Routing::UIHostAdapter;
using ui::UIController;
using ui::UIShowType;

namespace {

class UIHostAdapterTest : public PageFixture {
protected:
    UIHostAdapter host;
    // Frames until the task is done, at most two seconds.
    bool Settle(const engine::Task<void>& task) {
        // 120 frames make two seconds at sixty a second. The limit turns a wait that never ends
        // into a failed assertion instead of a hang, and a task that is already done costs no
        // frame.
        for (int i = 0; i < 120 && !task.IsCompleted(); ++i) {
            Frame();
        }
        return task.IsCompleted();
    }
};

// Hands the router a plan built by the test, so the test decides which actions run and in which
// order. The plan is shared with the test, not copied.
class PlanIntent final : public Kavo::Navigation::Intents::Intent {
public:
    explicit PlanIntent(RoutePlanPtr plan) : plan_(std::move(plan)) {}
    std::string Id() const override { return "pages"; }
    RoutePlanPtr ToPlan() const override { return plan_; }

private:
    RoutePlanPtr plan_;
};

} // namespace

TEST_F(UIHostAdapterTest, AShowEndsWhenThePageHasAppearedOrBeginsToClose) {
    EXPECT_TRUE(host.IsReady());
    // Before any page is shown, hiding everything and popping an absent overlay have nothing to
    // wait for and complete without a frame.
    EXPECT_TRUE(host.HideAllAsync({}).IsCompleted());
    EXPECT_TRUE(host.PopOverlayAsync("OkPopup", {}).IsCompleted());

    engine::Task<void> shown = host.ShowAsync("OkPopup", UIShowType::STACK, {});
    Frame();
    EXPECT_FALSE(shown.IsCompleted()) << "the show animation runs";
    ASSERT_TRUE(Settle(shown));
    EXPECT_TRUE(shown.IsCompletedSuccessfully());
    EXPECT_TRUE(UIController::IsDialogShowing("OkPopup"));
    // The top page under another letter case is not shown again, for either kind of wait.
    EXPECT_TRUE(host.ShowAsync("okpopup", UIShowType::STACK, {}).IsCompletedSuccessfully());
    // This call otherwise waits for the page to close, but for the page already on top it
    // completes at once. Its completion therefore does not prove that the page has closed.
    EXPECT_TRUE(host.ShowAndWaitForHideAsync("OKPOPUP", UIShowType::STACK, {}).IsCompletedSuccessfully());
    // The one entry keeps the spelling of the first show.
    EXPECT_EQ(StackNames(), std::vector<std::string>{"OkPopup"});

    engine::Task<void> untilClosed = host.ShowAndWaitForHideAsync("YesNoPopup", UIShowType::OVER_CURRENT, {});
    // A second is long enough for the show animation, so a task still open after it is waiting for
    // the close and not for the page to appear.
    Run(1);
    EXPECT_FALSE(untilClosed.IsCompleted()) << "shown, not closing";
    UIController::CurrentWindow()->Close();
    ASSERT_TRUE(Settle(untilClosed));
    EXPECT_TRUE(untilClosed.IsCompletedSuccessfully());
}

TEST_F(UIHostAdapterTest, ACancelledWaitEndsAsCancelledAndThePageStillComes) {
    engine::CancellationTokenSource leaving;
    engine::Task<void> shown = host.ShowAsync("OkPopup", UIShowType::STACK, leaving.Token());
    Frame();
    leaving.Cancel();
    // The wait gets one frame to notice the cancel before its state is read.
    Frame();
    EXPECT_TRUE(shown.IsCanceled());
    // The token ends only the wait, not the show. A caller that cancels must still expect the page
    // and close it if it is not wanted.
    Run(1);
    EXPECT_TRUE(UIController::IsDialogShowing("OkPopup"));
}

TEST_F(UIHostAdapterTest, APageThatCannotBeLoadedFailsTheActionAndTheRouterGoesIdle) {
    // Both waits must fail here: a page that never loads never appears or closes, so a wait for
    // either alone would stay open for good.
    for (bool waitForClose : {false, true}) {
        SCOPED_TRACE(waitForClose);
        engine::Task<void> missing = waitForClose
                                         ? host.ShowAndWaitForHideAsync("NoSuchPage", UIShowType::STACK, {})
                                         : host.ShowAsync("NoSuchPage", UIShowType::STACK, {});
        ASSERT_TRUE(Settle(missing)) << "the wait ends";
        EXPECT_TRUE(missing.IsFaulted());
        EXPECT_THROW(missing.Result(), engine::InvalidOperationException);
    }

    auto context = std::make_shared<RouteContext>(nullptr, std::make_shared<UIHostAdapter>(), nullptr, nullptr, nullptr);
    AppRouter router(context, std::make_shared<RoutePlanExecutor>(context), {});
    auto plan = std::make_shared<RoutePlan>();
    // The missing page goes first, so the popup after it tells whether the executor carried on
    // past the failure.
    plan->Add<ShowScreenAction>("NoSuchPage", UIShowType::STACK).Add<ShowScreenAction>("OkPopup", UIShowType::STACK);
    // Drops what the direct calls above logged, so the error found below comes from the plan.
    log->Clear();
    engine::Task<void> navigation = router.NavigateAsync(std::make_shared<PlanIntent>(plan));
    // The failed action is logged, and the navigation task still completes instead of hanging.
    ASSERT_TRUE(Settle(navigation));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Action failed: ShowScreenAction | InvalidOperationException: "
                                                       "The page NoSuchPage could not be loaded."));
    EXPECT_EQ(router.NavigationID(), "");
    // A plan that wrongly went on would need some frames to show its popup; looking at once could
    // miss it.
    Run(1);
    EXPECT_FALSE(UIController::IsDialogShowing("OkPopup")) << "the rest of the plan is dropped";
}

// The lobby's table page shows, and a pending offer is stacked over it at once: the table page is hidden before its
// show animation ends, and the navigation waiting for it must still go on.
TEST_F(UIHostAdapterTest, APageCoveredBeforeItsShowAnimationEndedStillEndsTheShow) {
    engine::Task<void> shown = host.ShowAsync("OkPopup", UIShowType::STACK, {});
    Frame();
    // Makes sure that the second popup arrives during the animation; with a finished show the test
    // would prove nothing.
    ASSERT_FALSE(shown.IsCompleted());
    // Goes straight to the controller, so the adapter learns of the cover only from what happens
    // to its own page.
    UIController::ShowDialogAsync("YesNoPopup", UIShowType::STACK);
    ASSERT_TRUE(Settle(shown));
    EXPECT_TRUE(shown.IsCompletedSuccessfully());
    EXPECT_EQ(CurrentName(), "YesNoPopup");
}
