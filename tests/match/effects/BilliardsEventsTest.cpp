// The table's sound events played through the shipped effect manager: the volume and pitch each event gives,
// the looping rack roll, the announcements at the anchor.

#include "match/effects/OnBilliardsBallCollide.h"
#include "match/effects/OnBilliardsBallEdgeCollide.h"
#include "match/effects/OnBilliardsBallInHole.h"
#include "match/effects/OnBilliardsBallRollinBasket.h"
#include "match/effects/OnBilliardsBallWoodCollide.h"
#include "match/effects/OnBilliardsGameOver.h"
#include "match/effects/OnBilliardsNotice.h"
#include "match/effects/OnCueShotEffect.h"

#include "foundation/audio/AudioContentTypes.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/effects/EffectManager.h"

#include "engine/audio/AudioSourceComponent.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace Morvix::Events::Billiards;
using Kavo::EventManager::Simulation;
using RedesignScripts::EffectManager::EffectManager;

// Fixture that plays table events through the real EffectManager, instantiated from the content
// directory. A test schedules an event, fills in its fields through the returned pointer, then
// calls Run, which ticks the event queue and steps the app. Results are read back from the
// manager's counts and its sfx audio source. The event queue, content catalogue, prefs and audio
// system are reached through static calls, so SetUp and TearDown must leave nothing behind for the
// next test.
class BilliardsEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment; the dummy one is only
        // the default, and it has to be in place before audio opens.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        // Both sets of content types are registered before the catalogue opens and the manager is
        // instantiated from it.
        RedesignScripts::EffectManager::RegisterEffectContentTypes();
        RedesignScripts::AudioManager::RegisterAudioContentTypes();
        // The process id in the name keeps test processes running side by side from sharing one
        // prefs file.
        prefs = fs::temp_directory_path() / ("pool_billiards_events_" + std::to_string(::getpid()) + ".json");
        engine::Prefs::UseFile(prefs);
        ASSERT_TRUE(cat().Open(fs::path(POOL_SOURCE_DIR) / "content"));
        // Ties catalogue updates to the app's input poll, so stepping the app also moves content
        // loading along.
        loads = app.InputPoll.Subscribe([] { cat().Update(); });
        Simulation::Clear();
        canvas = engine::GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        managerObject = cat().Instantiate("EffectManager");
        ASSERT_TRUE(managerObject);
        manager = managerObject->GetComponent<EffectManager>();
        anchor = engine::GameObject::Create("Announcer", canvas);
        manager->uiAnnouncerParent = anchor->GetTransform();
        manager->OnSoundEnabledChanged(true);
        app.Step(1.0 / 60);
        // Checked only after a first frame has run. The skip ends SetUp and the test body is not
        // run, but TearDown still is.
        if (!engine::AudioSystem::IsOpen()) {
            GTEST_SKIP() << "no audio output, even the dummy one";
        }
    }
    void TearDown() override {
        Simulation::Clear();
        // TearDown also runs when an assertion in SetUp stopped it early, so the manager may never
        // have been made.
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
    // Runs the queue as the app root does once a frame, then the frames the manager needs to start the sound.
    void Run() {
        Simulation::Tick();
        for (int i = 0; i < 4; ++i) {
            app.Step(1.0 / 60);
        }
    }
    // The volumes of the one-shots that started during `f`.
    std::vector<float> NewOneShots(const std::function<void()>& f) {
        // The count taken before f marks where the new sounds start, which relies on new one-shots
        // being added at the end of the list.
        const size_t before = Src().PlayingOneShotVolumes().size();
        f();
        Run();
        std::vector<float> all = Src().PlayingOneShotVolumes();
        // If earlier sounds finish during Run the list can be shorter than before; the min then
        // yields an empty result instead of an iterator past the end.
        return std::vector<float>(all.begin() + static_cast<long>(std::min(before, all.size())), all.end());
    }

    // Declared ahead of app, which holds its address, so it is built first and destroyed last.
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::HandlerId loads = 0;
    fs::path prefs;
    engine::LogCapture log;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* managerObject = nullptr;
    engine::GameObject* anchor = nullptr;
    EffectManager* manager = nullptr;
};

} // namespace

TEST_F(BilliardsEventsTest, TableSoundsTakeTheirVolumeAndPitchFromTheEvent) {
    struct Case {
        const char* what;
        std::function<void()> schedule;
        float volume;
        float pitchLow, pitchHigh; // the range the pitch must fall in; equal ends: the catalogue's own
    };
    // The speed is captured by value because the inner lambda runs later, inside NewOneShots. The
    // field is set after Schedule returns but before Run ticks the queue, so the event executes
    // with it.
    auto collide = [](float s) { return [s] { Simulation::Schedule<OnBilliardsBallCollide>(0)->speed = s; }; };
    auto edge = [](float s) { return [s] { Simulation::Schedule<OnBilliardsBallEdgeCollide>(0)->speed = s; }; };
    auto wood = [](float p) { return [p] { Simulation::Schedule<OnBilliardsBallWoodCollide>(0)->power = p; }; };
    // Cushion volume is speed to the tenth power, capped at 0.35: 0.5 gives about 0.001, while 1
    // and 3 both give 0.35. The cue strike fits a square capped at 1: 0.5 gives 0.25 and 1.6 would
    // give 2.56. The strikes come after cushion hits on the same source, so their exact pitch of 1
    // also shows that an earlier event's pitch does not linger.
    const Case cases[] = {
        {"click at speed 0.5", collide(0.5f), 0.25f, 0.85f, 1.15f},
        {"click at speed 2", collide(2.0f), 1.0f, 0.85f, 1.15f},
        {"cushion at speed 0.9", edge(0.9f), std::pow(0.9f, 10.0f), 0.75f, 1.0f},
        {"cushion at speed 1 (capped)", edge(1.0f), 0.35f, 0.75f, 1.0f},
        {"cushion at speed 3 (capped)", edge(3.0f), 0.35f, 0.75f, 1.0f},
        {"cushion at speed 0.5", edge(0.5f), std::pow(0.5f, 10.0f), 0.75f, 1.0f},
        {"cue strike at power 0.5", wood(0.5f), 0.25f, 1.0f, 1.0f},
        {"cue strike at power 1.6", wood(1.6f), 1.0f, 1.0f, 1.0f},
        {"pocket drop", [] { Simulation::Schedule<OnBilliardsBallInHole>(0); }, 0.25f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> shots = NewOneShots(c.schedule);
        // Fatal, because the next line indexes the first element.
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_NEAR(shots[0], c.volume, 1e-6f);
        EXPECT_GE(Src().Pitch(), c.pitchLow);
        EXPECT_LE(Src().Pitch(), c.pitchHigh);
    }
    // Shows that speed 0.9 lands just under the 0.35 cap, so that case tests the curve and not the
    // cap.
    EXPECT_NEAR(std::pow(0.9f, 10.0f), 0.349f, 0.001f);
}

TEST_F(BilliardsEventsTest, ClicksAreDroppedWhileTheSoundIsOff) {
    manager->OnSoundEnabledChanged(false);
    EXPECT_TRUE(NewOneShots([] { Simulation::Schedule<OnBilliardsBallCollide>(0)->speed = 1.0f; }).empty());
    manager->OnSoundEnabledChanged(true);
    // The same event is heard once sound is back on, so the silence above came from the switch and
    // not from a broken event.
    EXPECT_EQ(NewOneShots([] { Simulation::Schedule<OnBilliardsBallCollide>(0)->speed = 1.0f; }).size(), 1u);
}

TEST_F(BilliardsEventsTest, TheRackRollLoopsUntilItsEndStopsIt) {
    Simulation::Schedule<OnBilliardsBallRollinBasket>(0)->isRolling = true;
    Run();
    EXPECT_TRUE(manager->ActiveLoopingAudio().contains("Billiards_BallRollingBasket"));
    EXPECT_TRUE(Src().IsPlaying());
    // The roll plays on the source itself and not as a one-shot, so its level is read from the
    // source's volume.
    EXPECT_NEAR(Src().Volume(), 0.25f, 1e-6f);
    Simulation::Schedule<OnBilliardsBallRollinBasket>(0)->isRolling = false;
    Run();
    EXPECT_FALSE(manager->ActiveLoopingAudio().contains("Billiards_BallRollingBasket"));
    EXPECT_FALSE(Src().IsPlaying());
}

TEST_F(BilliardsEventsTest, OnlyAWinIsAnnouncedAndAnnouncementsSitAtTheAnchor) {
    // The losing case runs first, while no game-over effect or one-shot exists yet, so the zero
    // counts mean something.
    Simulation::Schedule<OnBilliardsGameOver>(0)->isClient = false;
    Run();
    EXPECT_EQ(manager->ActiveEffectCount("Billiards_Gameover"), 0u);
    EXPECT_EQ(Src().PlayingOneShots(), 0);
    Simulation::Schedule<OnBilliardsGameOver>(0)->isClient = true;
    Run();
    EXPECT_EQ(manager->ActiveEffectCount("Billiards_Gameover"), 1u);
    EXPECT_EQ(Src().PlayingOneShots(), 1);
    // Each value of the flag picks its own toast. With the win announcement that makes three
    // effects, hence at least three children under the anchor.
    for (bool solid : {true, false}) {
        Simulation::Schedule<OnBilliardsNotice>(0)->isSolid = solid;
        Run();
    }
    EXPECT_EQ(manager->ActiveEffectCount("Billiards_Toast_Solid"), 1u);
    EXPECT_EQ(manager->ActiveEffectCount("Billiards_Toast_Stripe"), 1u);
    // The announcements were made under the anchor.
    EXPECT_GE(anchor->Children().size(), 3u);
}

TEST_F(BilliardsEventsTest, ACueTrailNeedsItsIdAndParentAndIsClearedForReuse) {
    OnCueShotEffect* e = Simulation::Schedule<OnCueShotEffect>(0);
    e->trailParent = anchor->GetTransform();
    Run();
    // Compares the whole list, so it also fails if any other warning was captured earlier in the
    // test.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              std::vector<std::string>{"[CueShotEffect] OnCueShotEffect executed with no effectId."});
    // The previous pointer must not be used after Run, since the event has gone back to the pool;
    // each round takes a fresh one.
    e = Simulation::Schedule<OnCueShotEffect>(0);
    EXPECT_TRUE(e->effectId.empty());
    EXPECT_FALSE(e->trailParent); // the pooled event came back cleared
    e->effectId = "CueShotEffect_Heart";
    Run();
    // Captured warnings pile up over the test, so only the newest is compared.
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning).back(), "[CueShotEffect] OnCueShotEffect executed with no trailParent.");
    e = Simulation::Schedule<OnCueShotEffect>(0);
    e->effectId = "CueShotEffect_Heart";
    e->trailParent = anchor->GetTransform();
    Run();
    // The running effect is counted under the event's id with _Trail added.
    EXPECT_EQ(manager->ActiveEffectCount("CueShotEffect_Heart_Trail"), 1u);
}
