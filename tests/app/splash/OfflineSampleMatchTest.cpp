// The offline sample match the splash's offline button starts: the offline provider in the app state, every
// cancellation marker destroyed, then after 100 ms the match scene without the start-up steps.
#include "tests/app/routing/RouteFakes.h"

#include "app/routing/AppRouter.h"
#include "app/routing/RoutePlanExecutor.h"
#include "app/splash/OfflineSampleMatch.h"
#include "app/splash/SplashView.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "foundation/events/Simulation.h"
#include "foundation/io/TextResources.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/CancellationTokenGameObject.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Registry = Kavo::EventManager::Simulation;
using namespace Kavo::Navigation::Routing;

// Runs the real router and plan executor over fake scenes, UI and bootstrapper. The fakes write to
// one shared call list, so a test can check the order across them and also that one of them was
// not called.
class OfflineSampleMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        // Text resources are read from the catalogue from here on, so it has to be open first.
        foundation::TextResources::InstallCatalogue();
        state = std::make_shared<app::AppState>();
        auto context = std::make_shared<RouteContext>(std::make_shared<routetest::FakeScenes>(calls),
                                                      std::make_shared<routetest::FakeUI>(calls), state,
                                                      std::make_shared<routetest::FakeBootstrapper>(calls), nullptr);
        // The code under test is given neither context nor router, so both are put in the
        // process-wide registry. TearDown has to empty these slots, or the next test would find
        // objects tied to this fixture's call list.
        Registry::SingletonRegister<RouteContext>::instance() = context;
        router = std::make_shared<AppRouter>(context, std::make_shared<RoutePlanExecutor>(context));
        Registry::SingletonRegister<AppRouter>::instance() = router;
    }
    void TearDown() override {
        Registry::SingletonRegister<AppRouter>::instance().reset();
        Registry::SingletonRegister<RouteContext>::instance().reset();
        foundation::TextResources::Install({});
        // A step of zero length lets pending destruction run without moving the clock, while the
        // catalogue is still open.
        loop.Step(0.0);
        engine::ContentCatalogue::Shared().Close();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.Step(1.0 / 60.0);
        }
    }

    engine::ManualClock clock;
    // The loop takes the clock's address, so the clock is declared before it and outlives it.
    engine::Application loop{&clock};
    routetest::Calls calls;
    std::shared_ptr<app::AppState> state;
    std::shared_ptr<AppRouter> router;
};

TEST_F(OfflineSampleMatchTest, TheButtonInstallsTheOfflineProviderDestroysTheMarkersAndOpensTheMatchAfter100Ms) {
    engine::GameObject* boot = engine::GameObject::Create("CancellationTokenGameObject");
    boot->AddComponent<match::CancellationTokenGameObject>();
    // The token is taken while the object exists, since it can only be asked for its state after
    // the object has been destroyed.
    const engine::CancellationToken bound = boot->GetCancellationTokenOnDestroy();
    engine::GameObject* root = engine::GameObject::Create("Splash");
    auto* view = root->AddComponent<app::SplashView>();
    view->offlineButton = engine::GameObject::Create("Offline")->AddComponent<engine::Button>();
    Frames(1); // the view starts and binds its button

    view->offlineButton->onClick.Invoke();
    Frames(1);
    EXPECT_NE(dynamic_cast<match::OfflineGameProvider*>(state->GameProvider().get()), nullptr);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<match::CancellationTokenGameObject>().empty());
    EXPECT_TRUE(bound.IsCancellationRequested());
    Frames(4); // 83 ms
    EXPECT_EQ(router->NavigationCount(), 0);
    // Eight frames since the click make 133 ms, which is past the 100 ms wait; the five before
    // were still short of it.
    Frames(3);
    ASSERT_EQ(router->NavigationCount(), 1);
    EXPECT_EQ(router->LastIntentId(), "start_match");
    // The navigation has been counted by now, but its plan needs further frames to run its
    // actions.
    Frames(2);
    // The whole list is compared, so an additional call by any of the fakes would fail here.
    EXPECT_EQ(calls.made, (std::vector<std::string>{"load PoolGameplayScene", "hide all"})) << "no start-up run";
    engine::Object::Destroy(root);
    // The button was never made a child of the splash, so destroying the root does not remove it.
    engine::Object::Destroy(view->offlineButton->GetGameObject());
}

TEST_F(OfflineSampleMatchTest, WithoutTheSampleNothingHappens) {
    // This replaces the reader from SetUp with one that finds no text at all, so the sample is
    // missing.
    foundation::TextResources::Install([](std::string_view) { return std::optional<std::string>(); });
    engine::GameObject* marker = engine::GameObject::Create("CancellationTokenGameObject");
    marker->AddComponent<match::CancellationTokenGameObject>();
    app::OfflineSampleMatch::StartAsync().Forget();
    // Twelve frames are 200 ms, twice the normal wait, so a navigation that was merely delayed
    // would show up.
    Frames(12);
    EXPECT_EQ(state->GameProvider(), nullptr);
    // The marker has to survive: the sample is looked up before anything is destroyed or changed.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<match::CancellationTokenGameObject>().size(), 1u);
    EXPECT_EQ(router->NavigationCount(), 0);
    engine::Object::Destroy(marker);
}

} // namespace
