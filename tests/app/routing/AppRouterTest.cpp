/*
 * Drives the router from an intent to the actions that reach the scene loader, the UI, the
 * bootstrapper and the music. An intent yields a plan, gates may put actions in front of it or
 * block it, and the executor runs the actions in order against the services in the route context.
 * The fakes write into one shared list of calls, so the tests can compare the order across
 * services. Time comes from a manual clock that moves only when frames are stepped. In most tests
 * the router must be idle again at the end, whether the plan ran, failed, was refused or was
 * cancelled.
 */
#include "PlanText.h"
#include "RouteFakes.h"

#include "app/bootstrap/StartupLog.h"
#include "app/routing/AppRouter.h"
#include "app/routing/ColdStartIntent.h"
#include "app/routing/DeepLinkIntent.h"
#include "app/routing/EmptyIntent.h"
#include "app/routing/OpenDistrictIntroIntent.h"
#include "app/routing/OpenShopIntent.h"
#include "app/routing/PostMatchIntentResolver.h"
#include "app/routing/ShowGuestRegistrationPromptIntent.h"
#include "app/routing/ShowRatingPromptIntent.h"
#include "app/routing/StartMatchIntent.h"
#include "app/routing/StartOnboardingIntent.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "foundation/events/Simulation.h"
#include "foundation/navigation/Navigator.h"
#include "foundation/state/AppState.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kavo::Navigation;
using namespace routetest;
using Intents::Intent;

namespace {

// An intent with a plan of the test's making.
class PlanIntent final : public Intent {
public:
    // The plan is shared with the test and handed out as it is, which lets a test run combinations
    // that no real intent produces.
    explicit PlanIntent(RoutePlanPtr plan) : plan_(std::move(plan)) {}
    std::string Id() const override { return "test_plan"; }
    // Keeps the bootstrap from being put in front, so only the actions of the given plan run.
    bool RequiresInitialization() const override { return false; }
    RoutePlanPtr ToPlan() const override { return plan_; }

private:
    RoutePlanPtr plan_;
};

// Refuses every navigation whatever the intent, which also lets a test see that a later request
// got as far as the gates.
class BlockingGate final : public IRouteGate {
public:
    GateResult Evaluate(const Intent&, const RoutePlan&, const RouteContext&) override {
        return GateResult::Block("maintenance");
    }
};

class AppRouterTest : public ::testing::Test {
protected:
    engine::ManualClock clock;
    engine::Application loop{&clock};
    engine::LogCapture log;
    // Shared by all the fakes and declared before them, because each is handed it when it is
    // constructed.
    Calls calls;
    std::shared_ptr<FakeScenes> scenes = std::make_shared<FakeScenes>(calls);
    std::shared_ptr<FakeUI> ui = std::make_shared<FakeUI>(calls);
    std::shared_ptr<FakeBootstrapper> bootstrapper = std::make_shared<FakeBootstrapper>(calls);
    std::shared_ptr<FakeMusic> music = std::make_shared<FakeMusic>(calls);
    std::shared_ptr<app::AppState> state = std::make_shared<app::AppState>();
    std::shared_ptr<RouteContext> context = std::make_shared<RouteContext>(scenes, ui, state, bootstrapper, music);
    // The router and its executor each hold the context they were given. A test that swaps a
    // service has to build a new context and then a new router with a new executor, or the old one
    // stays in use.
    std::shared_ptr<AppRouter> router =
        std::make_shared<AppRouter>(context, std::make_shared<RoutePlanExecutor>(context));

    // Each frame moves the clock by 0.1 s, so ten frames make one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.Step(0.1);
        }
    }
    // The executor's "Action[i]: Kind" lines in order.
    std::vector<std::string> ActionLines() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines()) {
            // Matches at the start of the text only. "Action failed: ..." is left out by the
            // bracket, but "Action[1] is null, skipping." would be included.
            if (line.text.rfind("Action[", 0) == 0) {
                out.push_back(line.text);
            }
        }
        return out;
    }
    // Idle means an empty id and a wait that is already over when asked for, without a frame in
    // between.
    void ExpectIdle() {
        EXPECT_EQ(router->NavigationID(), "");
        EXPECT_TRUE(router->WaitForNavigationCompleteAsync().IsCompleted());
    }
};

} // namespace

// The bootstrap is added when the network is not initialised and the intent asks for it, and the
// onboarding gets the match scene in front while the tutorial is not completed. With nothing done
// that makes 1 bootstrap, 2 actions for the tutorial and 3 of the plan itself, six in all; with
// everything done only the last 3 are left.
TEST_F(AppRouterTest, TheGatesPutTheirActionsInFrontOfThePlan) {
    struct Case {
        std::string name;
        // A factory and not an intent, so each row makes its own when it runs.
        std::function<std::shared_ptr<Intent>()> intent;
        bool networkInitialized;
        bool tutorialCompleted;
        std::vector<std::string> ran;
    };
    auto offline = [] {
        auto i = std::make_shared<Intents::StartMatchIntent>();
        // The same intent would otherwise bootstrap first, as the network is not initialised in
        // that row.
        i->requiresInitialization = false;
        return i;
    };
    for (const Case& c : std::vector<Case>{
             {"cold start", [] { return std::make_shared<Intents::EmptyIntent>(); }, false, false,
              {"bootstrap", "hide all"}},
             {"boot scene again", [] { return std::make_shared<Intents::EmptyIntent>(); }, true, false, {"hide all"}},
             {"offline match", offline, false, false, {"music off", "load PoolGameplayScene", "hide all"}},
             {"rating prompt", [] { return std::make_shared<Intents::ShowRatingPromptIntent>(false); }, false, true,
              {"load MainMenu", "hide all", "show until closed MatchResult STACK", "music on",
               "show until closed RatingPopup OVER_CURRENT"}},
             {"guest prompt", [] { return std::make_shared<Intents::ShowGuestRegistrationPromptIntent>(false); },
              false, true,
              {"load MainMenu", "hide all", "show until closed MatchResult STACK", "music on",
               "show until closed GuestRegistrationPopup OVER_CURRENT"}},
             // The plan's own load of the match scene completes at once: it is already the current one.
             {"onboarding, nothing done", [] { return std::make_shared<Intents::StartOnboardingIntent>(); }, false,
              false,
              {"bootstrap", "load PoolGameplayScene", "hide all", "music off", "load PoolGameplayScene", "hide all"}},
             {"onboarding, tutorial done", [] { return std::make_shared<Intents::StartOnboardingIntent>(); }, false,
              true, {"bootstrap", "music off", "load PoolGameplayScene", "hide all"}},
             {"onboarding, all done", [] { return std::make_shared<Intents::StartOnboardingIntent>(); }, true, true,
              {"music off", "load PoolGameplayScene", "hide all"}},
         }) {
        SCOPED_TRACE(c.name);
        calls.made.clear();
        // The bootstrapper is shared by the rows, so what an earlier one finished must be undone
        // before the next can show its bootstrap.
        bootstrapper->done = false;
        state->SetIsNetworkInitialized(c.networkInitialized);
        state->SetTutorialCompleted(c.tutorialCompleted);
        engine::Task<void> navigation = router->NavigateAsync(c.intent());
        Frames(2);
        EXPECT_TRUE(navigation.IsCompletedSuccessfully());
        EXPECT_EQ(calls.made, c.ran);
        ExpectIdle();
    }
    // The six actions of the onboarding with nothing done, as the executor names them.
    log.Clear();
    bootstrapper->done = false;
    state->SetIsNetworkInitialized(false);
    state->SetTutorialCompleted(false);
    router->NavigateAsync(std::make_shared<Intents::StartOnboardingIntent>());
    // Read without stepping a frame: nothing in this plan has to wait, so all six actions have run
    // by the time NavigateAsync returns.
    EXPECT_EQ(ActionLines(), (std::vector<std::string>{
                                 "Action[0]: RunBootstrapAction", "Action[1]: LoadSceneAction",
                                 "Action[2]: HideAllScreensAction", "Action[3]: StopMusicAction",
                                 "Action[4]: LoadSceneAction", "Action[5]: HideAllScreensAction"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, " End Navigating start_onboarding."));
}

TEST_F(AppRouterTest, ASecondNavigationWhileOneRunsIsDropped) {
    // With the network ready no bootstrap is put in front, and the held scene load is the only
    // thing the navigation waits for.
    state->SetIsNetworkInitialized(true);
    // The lookup itself creates the entry, and a scene with an entry here does not finish loading
    // until its result is set further down.
    scenes->held["PoolGameplayScene"];
    engine::Task<void> first = router->NavigateAsync(std::make_shared<Intents::StartMatchIntent>());
    EXPECT_EQ(router->NavigationID(), "start_match");
    engine::Task<void> waiting = router->WaitForNavigationCompleteAsync();

    engine::Task<void> second = router->NavigateAsync(std::make_shared<Intents::ColdStartIntent>());
    EXPECT_TRUE(second.IsCompletedSuccessfully()) << "a dropped request completes without error";
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{"NavigateAsync is executing start_match."});
    // The dropped request is not counted, so the count tells requests taken from requests made.
    EXPECT_EQ(router->NavigationCount(), 1);
    Frames(5);
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_FALSE(waiting.IsCompleted());

    // Lets the load finish; the rest of the first plan then runs in the next frame.
    scenes->held["PoolGameplayScene"].TrySetResult();
    Frames(1);
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, " End Navigating start_match."));
    EXPECT_EQ(calls.made, (std::vector<std::string>{"music off", "load PoolGameplayScene", "hide all"}));
    Frames(1); // the waiter looks again within 50 ms
    EXPECT_TRUE(waiting.IsCompleted());
    ExpectIdle();
    // A missing intent is logged as an error but does not throw, and the task returned is already
    // complete.
    EXPECT_TRUE(router->NavigateAsync(nullptr).IsCompleted());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NavigateAsync called with null intent."));
}

TEST_F(AppRouterTest, AFailedActionDropsTheRestOfThePlanAndTheRouterGoesIdle) {
    struct Case {
        std::string name;
        // Runs before the router is rebuilt below, since the second row replaces the whole
        // context.
        std::function<void()> breakIt;
        std::string failure;
    };
    for (const Case& c : std::vector<Case>{
             {"the scene load fails", [&] { scenes->failing = "Broken"; },
              "Action failed: LoadSceneAction | InvalidOperationException: no scene Broken"},
             {"no scene loader", [&] { context = std::make_shared<RouteContext>(nullptr, ui, state, nullptr, music); },
              "Action failed: LoadSceneAction | InvalidOperationException: The route context has no scene loader."},
         }) {
        SCOPED_TRACE(c.name);
        log.Clear();
        calls.made.clear();
        c.breakIt();
        router = std::make_shared<AppRouter>(context, std::make_shared<RoutePlanExecutor>(context));
        auto plan = std::make_shared<RoutePlan>();
        // The failing load stands in the middle: the music before it has already started and stays
        // started, and the hide after it must not run.
        plan->Add<PlayMusicAction>().Add<LoadSceneAction>("Broken").Add<HideAllScreensAction>();
        router->NavigateAsync(std::make_shared<PlanIntent>(plan));
        Frames(1);
        EXPECT_EQ(calls.made.front(), "music on");
        EXPECT_EQ(std::count(calls.made.begin(), calls.made.end(), "hide all"), 0) << "the third action never runs";
        EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{c.failure});
        EXPECT_EQ(ActionLines(), (std::vector<std::string>{"Action[0]: PlayMusicAction", "Action[1]: LoadSceneAction"}));
        // The end of the navigation is logged after a failure too, so this line does not tell
        // whether the plan succeeded.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, " End Navigating test_plan."));
        ExpectIdle();
    }
}

TEST_F(AppRouterTest, APlanThatCannotBeBuiltOrIsBlockedLeavesTheRouterFreeForTheNext) {
    struct Case {
        std::shared_ptr<Intent> intent;
        // Left empty, the row runs with the tutorial and initialization gates; otherwise these
        // replace them.
        std::vector<std::shared_ptr<IRouteGate>> gates;
        engine::LogLevel level;
        std::string line;
    };
    for (const Case& c : std::vector<Case>{
             {std::make_shared<Intents::DeepLinkIntent>(std::make_shared<Intents::DeepLinkPayload>()), {},
              engine::LogLevel::Error, "[AppRouter] The route of deeplink could not be built: Deep links have no route yet."},
             {std::make_shared<Intents::OpenShopIntent>("coins"), {}, engine::LogLevel::Error,
              "[AppRouter] The route of open_shop:coins could not be built: The shop has no route yet."},
             {std::make_shared<Intents::OpenDistrictIntroIntent>("d1"), {}, engine::LogLevel::Error,
              "[AppRouter] The route of district_intro:d1 could not be built: District introductions have no route "
              "yet."},
             {std::make_shared<Intents::ColdStartIntent>(), {std::make_shared<BlockingGate>()},
              engine::LogLevel::Warning, "[AppRouter] Navigation to cold_start was blocked: maintenance"},
         }) {
        SCOPED_TRACE(c.line);
        log.Clear();
        calls.made.clear();
        // Makes the bootstrap due again, so that the cold start sent afterwards has its full list
        // of calls in each row with the usual gates.
        bootstrapper->done = false;
        state->SetIsNetworkInitialized(false);
        router = std::make_shared<AppRouter>(context, std::make_shared<RoutePlanExecutor>(context),
                                             c.gates.empty() ? std::vector<std::shared_ptr<IRouteGate>>{
                                                                   std::make_shared<TutorialGate>(),
                                                                   std::make_shared<InitializationGate>()}
                                                             : c.gates);
        // A refusal does not reach the caller as an error: the task completes successfully and
        // only the log tells. A plan that cannot be built is logged as an error, a blocked one as
        // a warning.
        EXPECT_TRUE(router->NavigateAsync(c.intent).IsCompletedSuccessfully());
        EXPECT_EQ(log.Texts(c.level), std::vector<std::string>{c.line});
        ExpectIdle();
        EXPECT_TRUE(calls.made.empty()) << "nothing of the refused plan ran";

        // The next request is taken, not dropped as if the refused one still ran.
        log.Clear();
        router->NavigateAsync(std::make_shared<Intents::ColdStartIntent>());
        Frames(1);
        EXPECT_FALSE(log.Contains("NavigateAsync is executing"));
        // With the usual gates the cold start runs to its end. In the blocked row it is refused
        // again, and that second warning shows the request was taken up, since the log was cleared
        // in between.
        if (c.gates.empty()) {
            EXPECT_EQ(calls.made, (std::vector<std::string>{"bootstrap", "load MainMenu", "hide all",
                                                            "show GameTable STACK", "music on"}));
        } else {
            EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "was blocked: maintenance"));
        }
    }
}

TEST_F(AppRouterTest, TheBootstrapActionWaitsForARetryOrACancellation) {
    // The run fails but the action does not: it goes on waiting until the bootstrapper succeeds or
    // the token fires.
    bootstrapper->firstRunFails = true;
    // Succeeded by a retry from the splash screen.
    engine::Task<void> navigation = router->NavigateAsync(std::make_shared<Intents::EmptyIntent>());
    // A full second passes with the action still waiting, so "hide all" must not be there yet.
    Frames(10);
    EXPECT_EQ(calls.made, std::vector<std::string>{"bootstrap"});
    EXPECT_EQ(router->NavigationID(), "empty");
    // Called on the bootstrapper and not through the router, and the waiting action notices the
    // success within one frame. That brings the clock to 1.1 s.
    bootstrapper->RetryFailedAsync({});
    Frames(1);
    EXPECT_TRUE(navigation.IsCompletedSuccessfully());
    EXPECT_EQ(calls.made, (std::vector<std::string>{"bootstrap", "hide all"}));

    // Given up when the caller's token fires: the cancellation reaches the caller and the router is free.
    bootstrapper = std::make_shared<FakeBootstrapper>(calls);
    bootstrapper->firstRunFails = true;
    context = std::make_shared<RouteContext>(scenes, ui, state, bootstrapper, music);
    router = std::make_shared<AppRouter>(context, std::make_shared<RoutePlanExecutor>(context));
    log.Clear();
    engine::CancellationTokenSource leaving;
    navigation = router->NavigateAsync(std::make_shared<Intents::EmptyIntent>(), leaving.Token());
    Frames(3); // 1.4 s since the loop started
    leaving.Cancel();
    // The cancellation is noticed in this frame, at 1.1 + 0.3 + 0.1 = 1.5 s, which is the time
    // expected in the warning.
    Frames(1);
    EXPECT_TRUE(navigation.IsCanceled());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             std::string(app::StartupLog::PREFIX) + "[1.500s] RunBootstrapAction cancelled."));
    // The cancellation is logged twice, as a warning by the action and as an error for the route.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"Error occurred while executing route: The operation was canceled."});
    ExpectIdle();
}

TEST_F(AppRouterTest, UnknownAndMissingActionsAreSkippedAndMissingServicesAreNoSteps) {
    // Only the scene loader and the state are present. A missing UI host, bootstrapper or music
    // player just makes its action do nothing, unlike a missing scene loader, which fails the
    // action.
    context = std::make_shared<RouteContext>(scenes, nullptr, state, nullptr, nullptr);
    router = std::make_shared<AppRouter>(context, std::make_shared<RoutePlanExecutor>(context));
    auto plan = std::make_shared<RoutePlan>();
    // Seven actions of which only the last leaves a call: 0 has no handler, 1 is null, 2 lacks a
    // bootstrapper, 3 and 4 lack a UI host, and 5 lacks music. None of them may end the plan
    // early.
    plan->Add<StartMatchAction>(GameSockets::MatchRoot{})
        .Add(nullptr)
        .Add<RunBootstrapAction>()
        .Add<HideAllScreensAction>()
        .Add<ShowScreenAction>("GameTable", UIShowType::STACK)
        .Add<PlayMusicAction>()
        .Add<LoadSceneAction>("MainMenu");
    router->NavigateAsync(std::make_shared<PlanIntent>(plan));
    EXPECT_EQ(calls.made, std::vector<std::string>{"load MainMenu"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                             "Unknown action type: Kavo::Navigation::Routing::StartMatchAction"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Action[1] is null, skipping."));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, " End Navigating test_plan."));
    // A UI host that is not ready shows nothing either.
    calls.made.clear();
    // The host exists but is not ready, so hiding and both pages are skipped while the scene and
    // the music still go ahead. The pages do not hold up the plan either, as no frame is stepped
    // here.
    ui->ready = false;
    context = std::make_shared<RouteContext>(scenes, ui, state, bootstrapper, music);
    router = std::make_shared<AppRouter>(context, std::make_shared<RoutePlanExecutor>(context));
    router->NavigateAsync(std::make_shared<Intents::ShowRatingPromptIntent>(true));
    EXPECT_EQ(calls.made, (std::vector<std::string>{"load MainMenu", "music on"}));
    ExpectIdle();
}

TEST_F(AppRouterTest, TheNavigatorOfTheLowerSubsystemsAsksTheRegisteredRouter) {
    using Registry = Kavo::EventManager::Simulation;
    using foundation::Navigator;
    // References to the registry's own slots, not copies, so assigning or resetting them changes
    // what Navigator finds.
    auto& registered = Registry::SingletonRegister<AppRouter>::instance();
    auto& registeredContext = Registry::SingletonRegister<RouteContext>::instance();
    // Kept to be put back at the end, because the registry is shared by the whole process. The
    // checks in between are all EXPECTs, so a failed one does not skip the restoring.
    const auto savedRouter = registered;
    const auto savedContext = registeredContext;
    registered.reset();
    registeredContext.reset();
    EXPECT_FALSE(Navigator::Navigate(Navigator::Destination::StartMatch)) << "no router, nothing taken";
    EXPECT_FALSE(Navigator::IsNavigating());
    EXPECT_TRUE(Navigator::WaitForNavigationCompleteAsync().IsCompleted());

    registered = std::make_shared<AppRouter>(); // idle: each navigation is taken and ends at once
    // A router alone is not enough here: what follows a match is resolved from the app state,
    // which comes from the registered context.
    EXPECT_FALSE(Navigator::Navigate(Navigator::Destination::AfterMatch)) << "no app state to resolve from";
    registeredContext = context;
    struct Case {
        Navigator::Destination destination;
        std::string reason;
        std::string intent;
    };
    // The id expected after a match is worked out by the resolver from the same state, so this row
    // checks that Navigator uses it and not which intent it picks.
    for (const Case& c : std::vector<Case>{
             {Navigator::Destination::ColdStart, "", "cold_start"},
             {Navigator::Destination::ReloadCurrentScene, "GameTable", "reload_current_scene"},
             {Navigator::Destination::StartMatch, "", "start_match"},
             {Navigator::Destination::AfterMatch, "", Intents::PostMatchIntentResolver::Resolve(*state)->Id()}}) {
        // The count is compared with its value before the call, as the one router serves all the
        // rows. A rise of one shows that the request was taken and not dropped.
        const int before = registered->NavigationCount();
        EXPECT_TRUE(Navigator::Navigate(c.destination, engine::CancellationToken::None(), c.reason)) << c.intent;
        EXPECT_EQ(registered->NavigationCount(), before + 1) << c.intent;
        EXPECT_EQ(registered->LastIntentId(), c.intent);
    }
    EXPECT_FALSE(Navigator::IsNavigating());
    registered = savedRouter;
    registeredContext = savedContext;
}
