/*
 * Prepares the process-wide services a match scene needs, loads scenes for chosen players and
 * steps them. SetUp registers the router, route context, HUD and scene; TearDown clears shared
 * state that would otherwise reach the next test. A test calls Open for each player, then Frame or
 * Frames. Scenes share one AppState and one authenticator, so each Open replaces the signed-in
 * user and the provider.
 */
#pragma once
// The match scene headless, online, over provider fakes: one or more scenes (loaded additively), each set up on
// the running match for its own signed-in player and link. A frame steps the frame loop and the event queue, and
// completes the content catalogue's loads.

#include "tests/foundation/TempFolder.h"
#include "tests/match/support/TwoPeerHarness.h"

#include "app/routing/AppRouter.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "hud/match/MatchSceneHUD.h"
#include "match/view/GameplayModel.h"
#include "match/view/PoolGameView.h"
#include "match/view/PoolGameplayScene.h"
#include "net/auth/Authenticator.h"
#include "net/socket/Match.h"
#include "net/socket/MorvixExtensions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace match::testing {

class SceneFixture : public ::testing::Test {
protected:
    using Registry = Kavo::EventManager::Simulation;

    void SetUp() override {
        engine::Paths::SetPersistentDataPath(data.Path() / "data");
        engine::Paths::SetContentPath(std::filesystem::path(POOL_SOURCE_DIR) / "content");
        engine::Prefs::UseFile(data.Path() / "prefs.json");
        engine::Random::InitState(5);
        Tavrin::Network::Auth::Authenticator::Reset();
        app::AppState::SetSignedInCheck([] { return true; });
        MorvixExtensions::offset = 0;
        AssetLoader::ReleaseAll();
        Registry::SingletonRegister<Kavo::Navigation::Routing::AppRouter>::instance() =
            std::make_shared<Kavo::Navigation::Routing::AppRouter>();
        state = std::make_shared<app::AppState>();
        Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        hud::RegisterMatchHUD();
        PoolGameplayScene::Register();
        // Updating the catalogue from the frame loop lets its loads advance as frames are stepped.
        // The handler id is kept for TearDown.
        loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
    }
    void TearDown() override {
        // Scenes go first, while the catalogue, registry and user they were set up with still
        // exist; assets are released before the catalogue closes.
        engine::SceneManager::Reset();
        app.InputPoll.Unsubscribe(loads);
        AssetLoader::ReleaseAll();
        engine::ContentCatalogue::Shared().Close();
        Registry::Clear();
        Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance().reset();
        Tavrin::Network::Auth::Authenticator::Reset();
        app::AppState::SetSignedInCheck(nullptr);
        engine::Paths::Reset();
    }
    void OpenCatalogue() {
        // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for a
        // fatal failure itself.
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
    }
    static void SignIn(const std::string& user) {
        Tavrin::Network::Api::UserDataModel account;
        account.user.emplace();
        account.user->id = user;
        Tavrin::Network::Auth::Authenticator::SetUser(std::make_shared<Tavrin::Network::Models::User>(&account));
    }
    // `user`'s match scene on `running` over `link`, after its first frame (it has started and set up).
    PoolGameView* Open(const std::string& user, const std::shared_ptr<PeerLink>& link, const MatchRootPtr& running,
                       engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
        // User, match and provider are in place before the load, so the scene can find them as it
        // starts. The frame below completes its set-up before a second Open replaces the user and
        // provider.
        SignIn(user);
        link->GetMatch()->LastStartedMatch = *running;
        state->SetGameProvider(link);
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow(PoolGameplayScene::Name, mode));
        // Read straight after the load, relying on the registered model being that of the scene
        // just loaded.
        auto* view = dynamic_cast<PoolGameView*>(GameplayModel::Registered()->gameView);
        Frame();
        EXPECT_NE(view->GameManager(), nullptr);
        return view;
    }
    // Virtual, so a derived fixture's extra work also runs inside Open and Frames. The event queue
    // is ticked after the app step; 90 calls of this version step 1.5 seconds.
    virtual void Frame() {
        app.Step(1.0 / 60.0);
        Registry::Tick();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }

    foundation::testing::TempFolder data;
    // Declared before the app, which takes its address: members are destroyed in reverse order, so
    // the clock outlives the app.
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    std::shared_ptr<app::AppState> state;
    engine::HandlerId loads = 0;
};

} // namespace match::testing
