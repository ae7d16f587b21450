// The versus and result pages' effect events played through the shipped effect manager.
#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/render/SdlSystem.h"
#include "foundation/audio/AudioContentTypes.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/effects/EffectManager.h"
#include "lobby/events/MatchMakingEffectEvents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace Morvix::Events::MainMenu;
using Kavo::EventManager::Simulation;
using RedesignScripts::EffectManager::EffectManager;

// Time here comes from a manual clock, so the manager, its events and the sounds advance only when
// a test calls Run or steps the app itself.
class LobbyEffectEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument of 0 keeps a driver that the environment already names. It has to be
        // set before anything opens the audio output.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        RedesignScripts::EffectManager::RegisterEffectContentTypes();
        RedesignScripts::AudioManager::RegisterAudioContentTypes();
        // The process id in the name keeps test processes running side by side from sharing one
        // preferences file.
        prefs = fs::temp_directory_path() / ("pool_lobby_effects_" + std::to_string(::getpid()) + ".json");
        engine::Prefs::UseFile(prefs);
        ASSERT_TRUE(cat().Open(fs::path(POOL_SOURCE_DIR) / "content"));
        // Each app step also updates the content catalogue through this subscription, which
        // TearDown removes before it closes the catalogue.
        loads = app.InputPoll.Subscribe([] { cat().Update(); });
        Simulation::Clear();
        managerObject = cat().Instantiate("EffectManager");
        ASSERT_TRUE(managerObject);
        manager = managerObject->GetComponent<EffectManager>();
        manager->OnSoundEnabledChanged(true);
        app.Step(1.0 / 60);
        if (!engine::AudioSystem::IsOpen()) {
            GTEST_SKIP() << "no audio output, even the dummy one";
        }
    }
    void TearDown() override {
        // Pending events go first so that none reaches the manager once it is destroyed. The step
        // after the destruction still runs with the catalogue open.
        Simulation::Clear();
        if (managerObject) {
            engine::Object::Destroy(managerObject);
        }
        app.InputPoll.Unsubscribe(loads);
        app.Step(0.01);
        cat().Close();
        engine::AudioSystem::Shutdown();
        fs::remove(prefs);
    }
    static engine::ContentCatalogue& cat() { return engine::ContentCatalogue::Shared(); }
    engine::AudioSource& Src() { return manager->sfxAudioSource->Source(); }
    void Run() {
        Simulation::Tick();
        for (int i = 0; i < 4; ++i) {
            app.Step(1.0 / 60);
        }
    }
    // Returns how far the number of playing one-shots grew, not how many started: one ending while
    // another starts gives 0. The min keeps the unsigned subtraction from wrapping, so 2 before
    // and 1 after gives 1 - 1 = 0.
    size_t NewOneShots(const std::function<void()>& f) {
        const size_t before = Src().PlayingOneShotVolumes().size();
        f();
        Run();
        return Src().PlayingOneShotVolumes().size() - std::min(before, Src().PlayingOneShotVolumes().size());
    }
    bool VersusLoop() const { return manager->ActiveLoopingAudio().contains("MatchMaking_VersusPage"); }

    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::HandlerId loads = 0;
    fs::path prefs;
    engine::LogCapture log;
    engine::GameObject* managerObject = nullptr;
    EffectManager* manager = nullptr;
};

TEST_F(LobbyEffectEventsTest, TheVersusLoopRunsUntilAnOpponentIsFoundAndADisableFindsNothingLeft) {
    Simulation::Schedule<OnVersusPageEnable>(0);
    Run();
    EXPECT_TRUE(VersusLoop());
    EXPECT_EQ(NewOneShots([] { Simulation::Schedule<OnFindOpponent>(0); }), 1u) << "the found-match sound";
    // Finding the opponent has already stopped the loop here, so the disable event below must cope
    // with a loop that is gone.
    EXPECT_FALSE(VersusLoop());
    Simulation::Schedule<OnVersusPageDisable>(0);
    Run();
    EXPECT_FALSE(VersusLoop());
}

TEST_F(LobbyEffectEventsTest, TheStartSoundFollowsThePrizeTierAndAnUnknownTierPlaysNothing) {
    for (int tier : {0, 1, 2}) {
        EXPECT_EQ(NewOneShots([tier] { Simulation::Schedule<OnMatchmakingBegin>(0)->BetLevelIndex = tier; }), 1u)
            << tier;
    }
    // Tier 3 is one past the last tier that has a sound, so the event must pass quietly instead of
    // falling back to another tier's sound.
    EXPECT_EQ(NewOneShots([] { Simulation::Schedule<OnMatchmakingBegin>(0)->BetLevelIndex = 3; }), 0u);
    EXPECT_EQ(NewOneShots([] { Simulation::Schedule<OnMatchResultPageEnable>(0)->Winener = false; }), 1u);
    EXPECT_EQ(NewOneShots([] { Simulation::Schedule<OnMatchResultPageDisable>(0); }), 0u);
}

} // namespace
