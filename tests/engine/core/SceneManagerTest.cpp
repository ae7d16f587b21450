/*
 * Tests scene loading, unloading and reloading through SceneManager. The fixture registers three
 * scenes as builder functions, records the load and unload events, and advances an Application by
 * hand. An accepted asynchronous request does its work in a later Frame, so the tests check the
 * state before and after stepping, while LoadSceneNow finishes within the call.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/task/Task.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManager::ClearRegistrations();
        SceneManager::RegisterScene("Initialization", [](Scene&) {
            GameObject::Create("Boot");
            GameObject* root = GameObject::Create("AppRoot");
            // Takes the root out of the objects that go with the scene, so a later single load
            // leaves it alive.
            GameObject::DontDestroyOnLoad(root);
        });
        SceneManager::RegisterScene("MainMenu", [](Scene&) { GameObject::Create("Menu"); });
        SceneManager::RegisterScene("Overlay", [](Scene&) { GameObject::Create("Layer"); });
        // The ids are kept because the events are static and the handlers capture this: TearDown
        // must unsubscribe before the fixture is gone.
        loadedId = SceneManager::SceneLoaded.Subscribe(
            [this](const Scene& s, LoadSceneMode) { events.push_back("loaded " + s.Name()); });
        unloadedId = SceneManager::SceneUnloaded.Subscribe(
            [this](const Scene& s) { events.push_back("unloaded " + s.Name()); });
    }
    void TearDown() override {
        SceneManager::SceneLoaded.Unsubscribe(loadedId);
        SceneManager::SceneUnloaded.Unsubscribe(unloadedId);
        SceneManager::ClearRegistrations();
    }
    // Looks at the root objects of the loaded scenes and gives back the first match or null;
    // children aren't searched.
    static GameObject* Find(const std::string& name) {
        for (Scene* s : Scene::LoadedScenes()) {
            for (GameObject* g : s->GetRootGameObjects()) {
                if (g->Name() == name) {
                    return g;
                }
            }
        }
        return nullptr;
    }
    ManualClock clock;
    Application app{&clock};
    std::vector<std::string> events;
    HandlerId loadedId = 0, unloadedId = 0;
    void Frame() { app.Step(1.0 / 60.0); }
};

} // namespace

TEST_F(SceneTest, SingleLoadDestroysSceneObjectsButKeepsPersistentOnes) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Initialization"));
    // Handles rather than raw pointers, since the next load destroys Boot and a handle then reads
    // as absent.
    Ref<GameObject> boot(Find("Boot"));
    Ref<GameObject> appRoot(Find("AppRoot"));
    ASSERT_TRUE(boot && appRoot);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Initialization");
    auto op = SceneManager::LoadSceneAsync("MainMenu");
    // Taken while the load is pending, the task completes together with the operation.
    Task<void> awaited = op->AsTask();
    EXPECT_FALSE(op->IsDone());
    EXPECT_TRUE(boot); // nothing happens in the frame that asked
    Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(awaited.IsCompletedSuccessfully());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_FALSE(boot);
    EXPECT_TRUE(appRoot);
    EXPECT_TRUE(Find("Menu"));
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "MainMenu");
    EXPECT_EQ(op->GetScene()->Name(), "MainMenu");
    // The empty start-up scene goes first.
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded ", "loaded Initialization", "unloaded Initialization",
                                                "loaded MainMenu"}));
}

TEST_F(SceneTest, ActivationCanBeHeldBackAndAdditiveScenesSitBeside) {
    SceneManager::LoadSceneNow("MainMenu");
    auto op = SceneManager::LoadSceneAsync("Overlay", LoadSceneMode::Additive);
    op->SetAllowSceneActivation(false);
    bool completed = false;
    op->Completed().Subscribe([&] { completed = true; });
    Frame();
    Frame();
    // With activation held back, two frames leave the load waiting at 0.9.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    op->SetAllowSceneActivation(true);
    Frame();
    EXPECT_TRUE(completed);
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_TRUE(Find("Menu") && Find("Layer"));
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "MainMenu");
    auto unload = SceneManager::UnloadSceneAsync("Overlay");
    Frame();
    EXPECT_TRUE(unload->Succeeded());
    EXPECT_FALSE(Find("Layer"));
    auto reload = SceneManager::ReloadActiveScene();
    // The reload was asked for but hasn't run, so this still finds the old object.
    Ref<GameObject> oldMenu(Find("Menu"));
    Frame();
    EXPECT_TRUE(reload->Succeeded());
    EXPECT_FALSE(oldMenu);
    EXPECT_TRUE(Find("Menu"));
}

TEST_F(SceneTest, UnknownScenesFailWithoutChangingAnything) {
    SceneManager::LoadSceneNow("MainMenu");
    LogCapture log;
    auto op = SceneManager::LoadSceneAsync("PoolGameplayScene");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PoolGameplayScene"));
    // An unregistered name ends the operation at once as failed, without waiting for a frame.
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Succeeded());
    Frame();
    EXPECT_TRUE(Find("Menu"));
}
