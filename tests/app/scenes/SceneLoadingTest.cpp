/*
 * Runs scene loads by name, a reload, two overlapping loads and a failing one, and reads the
 * outcome from the returned tasks, the static LoadSceneManager state, the active scene and the
 * captured log. A load that has work to do finishes while frames are stepped, so the tests start
 * it, step with FramesUntil until its task completes and assert a positive count before they look
 * at the result. The last test repeats the failure through the router, where it is read from the
 * log instead of from the task's exception.
 */
#include "SceneFixture.h"

#include "app/routing/AppRouter.h"
#include "app/routing/ColdStartIntent.h"
#include "app/routing/ReturnToBootstrapIntent.h"
#include "app/scenes/AddressableSceneLoader.h"

using app::AddressableSceneLoader;
using app::LoadSceneManager;
using namespace Kavo::Navigation;
using scenetest::SceneFixture;

namespace {
class SceneLoadingTest : public SceneFixture {
protected:
    AddressableSceneLoader loader;
};
} // namespace

TEST_F(SceneLoadingTest, TheLoaderLoadsByNameAndSkipsTheCurrentScene) {
    // The boot scene was opened by the engine, not through the manager.
    EXPECT_FALSE(loader.IsActive("Initialization"));
    // The manager's current scene is only what it loaded itself, so the name is empty although a
    // scene is open, and IsActive says no to it.
    EXPECT_EQ(LoadSceneManager::CurrentScene().name, "");

    engine::Task<void> lobby = loader.LoadAsync("MainMenu");
    // The request is logged inside LoadAsync, so the line can be checked before a frame has run.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "LoadSceneManager LoadSceneAsync with params \n name :MainMenu ,  "
                                                     "mode : Single ,activteOnLoad : False , transition : True "));
    ASSERT_GT(FramesUntil([&] { return lobby.IsCompleted(); }), 0);
    EXPECT_TRUE(lobby.IsCompletedSuccessfully());
    EXPECT_EQ(ActiveScene(), "MainMenu");
    EXPECT_TRUE(Alive("MainMenu"));
    EXPECT_FALSE(Alive("Initialization")) << "a single load unloads the boot scene";

    struct Case {
        std::string scene;
        bool active;
    };
    // The whole name is compared with its case, so "mainmenu" does not match.
    for (const Case& c : {Case{"MainMenu", true}, Case{"mainmenu", false}, Case{"", false}, Case{"Initialization", false}}) {
        EXPECT_EQ(loader.IsActive(c.scene), c.active) << c.scene;
    }
    log.Clear();
    // No frame is stepped here: the task must come back already completed. The log was cleared so
    // that the first load's line cannot be found below.
    EXPECT_TRUE(loader.LoadAsync("MainMenu").IsCompletedSuccessfully()) << "already the current scene";
    EXPECT_FALSE(log.Contains("LoadSceneAsync")) << "nothing is loaded";

    // A reload builds the current scene again.
    engine::Ref<engine::GameObject> old = built["MainMenu"];
    // Unlike LoadAsync with the current name, this must not return early. The reference in old was
    // taken before it and tests false once its object is destroyed.
    engine::Task<void> reload = loader.ReloadAsync();
    ASSERT_GT(FramesUntil([&] { return reload.IsCompleted(); }), 0);
    EXPECT_FALSE(old) << "the old objects are gone";
    EXPECT_TRUE(Alive("MainMenu"));
}

TEST_F(SceneLoadingTest, TwoLoadsAskedTogetherBothEndOnTheFirstReport) {
    engine::Task<void> first = loader.LoadAsync("MainMenu");
    engine::Task<void> second = loader.LoadAsync("PoolGameplayScene");
    const int frames = FramesUntil([&] { return first.IsCompleted(); });
    ASSERT_GT(frames, 0);
    EXPECT_TRUE(second.IsCompleted()) << "the report does not name the scene it waited for";
    // The second task completed on the first scene's report, so it does not prove that its own
    // scene is up. A few more frames let that load finish, and the scene asked for last is then
    // the current one.
    Frames(5);
    EXPECT_EQ(LoadSceneManager::CurrentScene().name, "PoolGameplayScene");
}

TEST_F(SceneLoadingTest, AFailedSceneLoadFailsTheActionAndTheRouterGoesIdle) {
    std::vector<std::string> failures;
    // The event is static and the handler captures a local by reference, so it has to be
    // unsubscribed before the test returns.
    auto id = LoadSceneManager::OnSceneLoadFailed.Subscribe(
        [&](const std::string& name, const std::string&) { failures.push_back(name); });
    engine::Task<void> broken = loader.LoadAsync("Broken");
    ASSERT_GT(FramesUntil([&] { return broken.IsCompleted(); }), 0) << "the wait ends";
    EXPECT_NE(broken.Exception(), nullptr);
    EXPECT_EQ(failures, std::vector<std::string>{"Broken"});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[LoadSceneManager] The scene Broken could not be loaded."));
    LoadSceneManager::OnSceneLoadFailed.Unsubscribe(id);

    // Through the router: the boot scene's plan with a scene that is not there.
    engine::SceneManager::ClearRegistrations();
    // Only the scene loader is given; the other services are null, as the plan is to stop at the
    // load.
    auto context = std::make_shared<Routing::RouteContext>(std::make_shared<AddressableSceneLoader>(), nullptr,
                                                           nullptr, nullptr, nullptr);
    Routing::AppRouter router(context, std::make_shared<Routing::RoutePlanExecutor>(context));
    log.Clear();
    engine::Task<void> navigation = router.NavigateAsync(std::make_shared<Intents::ReturnToBootstrapIntent>());
    ASSERT_GT(FramesUntil([&] { return navigation.IsCompleted(); }), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Action failed: LoadSceneAction | InvalidOperationException: "
                                                      "The scene Initialization could not be loaded."));
    // Actions are logged by index from 0, so a line for index 1 would mean that the plan went on
    // after the failure.
    EXPECT_FALSE(log.Contains("Action[1]"));
    EXPECT_EQ(router.NavigationID(), "");
}
