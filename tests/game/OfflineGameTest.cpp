// The game window's shell headless on the virtual clock: what it places from the content, wherever the program
// runs from, and the loop from one offline match to the next when the person's time runs out.
#include "tests/foundation/TempFolder.h"

#include "app/routing/AppRouter.h"
#include "app/routing/RouteContext.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "foundation/audio/MusicPlayer.h"
#include "foundation/effects/EffectManager.h"
#include "foundation/events/Simulation.h"
#include "game/OfflineGame.h"
#include "match/view/GameplayModel.h"
#include "match/view/PoolGameView.h"
#include "net/auth/Authenticator.h"
#include "sim/bot/profiles/BotAimProfileLibrary.h"
#include "sim/game/PoolGameManager.h"
#include "sim/table/SimLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace game::testing {
namespace {

namespace fs = std::filesystem;
using Registry = Kavo::EventManager::Simulation;
using Kavo::Navigation::Routing::AppRouter;
using Kavo::Navigation::Routing::RouteContext;

// Starts the offline game in a temporary folder and waits until its first match has a table, so
// each fixture test begins with match one running. Time moves only when a test steps a frame or
// sets the clock, which makes long waits quick and repeatable. Process-wide state such as the
// paths, the log sink and the working directory is changed in SetUp and put back in TearDown. The
// sound test at the end needs no match and builds its own application instead.
class OfflineGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Started from elsewhere than the repository, as an installed game is: nothing found beside the process.
        previousDir = fs::current_path();
        fs::current_path(folder.Path());
        engine::Paths::SetPersistentDataPath(folder.Path() / "data");
        engine::Prefs::UseFile(folder.Path() / "prefs.json");
        Tavrin::Network::Auth::Authenticator::Reset();
        // The sink being replaced is kept so that TearDown can put it back; until then the
        // simulation's lines are dropped.
        previousSimSink = sim::SimLog::SetSink([](std::string_view, sim::SimLog::Level) {});
        sim::BotAimProfileLibrary::SetTextResourceLoader({}); // a fresh process has installed no reader
        // The working directory has already moved, so the source path must be absolute to be found
        // here.
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(fs::path(POOL_SOURCE_DIR) / "content"));
        // Pumps the catalogue on every frame. It is subscribed before the game is set up, so loads
        // begun there can progress as soon as frames run.
        loads = app.InputPoll.Subscribe([] { engine::ContentCatalogue::Shared().Update(); });
        loop = SetUpOfflineGame(nullptr);
        ASSERT_NE(loop, nullptr);
        loop->StartMatch();
        // The view can exist before its game manager does, so both are awaited, for at most 60
        // frames or one virtual second.
        ASSERT_TRUE(RunUntil([&] { return View() != nullptr && View()->GameManager() != nullptr; }, 60));
    }
    // GoogleTest calls this even when an assertion in SetUp failed, so it can run with no match
    // started. The game comes down while the catalogue is still open, and the working directory
    // leaves the temporary folder before that member is destroyed.
    void TearDown() override {
        TearDownOfflineGame();
        app.InputPoll.Unsubscribe(loads);
        engine::ContentCatalogue::Shared().Close();
        sim::SimLog::SetSink(previousSimSink);
        engine::Paths::Reset();
        fs::current_path(previousDir);
    }

    void Frame() {
        app.Step(1.0 / 60.0);
    }
    // The condition is tested before each frame and once more after the last, so a change made by
    // the final frame still counts. With 60 frames that is up to 61 tests and 60 steps.
    bool RunUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    // A part of a frame is cut off: 0.99 s gives 59.4, so 59 frames run.
    void RunFor(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Frame();
        }
    }
    // Searched afresh on each call, so after a restart it finds the new match's view. It is null
    // while there is none.
    static match::PoolGameView* View() { return engine::GameObject::FindObjectOfType<match::PoolGameView>(); }
    static int Navigations() { return Registry::SingletonRegister<AppRouter>::instance()->NavigationCount(); }

    foundation::testing::TempFolder folder;
    fs::path previousDir;
    // Declared before the application, which holds its address, and so destroyed after it.
    engine::ManualClock clock;
    engine::Application app{&clock};
    engine::LogCapture log;
    engine::HandlerId loads = 0;
    sim::SimLog::Sink previousSimSink;
    OfflineMatchLoop* loop = nullptr;
};

TEST_F(OfflineGameTest, TheComputerPlayersProfilesTheEffectsAndTheMusicComeFromTheContent) {
    EXPECT_FALSE(sim::BotAimProfileLibrary::Profiles().empty()) << "the aim profiles were not read from the content";

    auto* effects = RedesignScripts::EffectManager::EffectManager::Instance();
    ASSERT_NE(effects, nullptr);
    engine::Transform* anchor = AnnouncementAnchor();
    ASSERT_NE(anchor, nullptr);
    // Announcements draw on a screen canvas of their own, above the match's.
    engine::Canvas* announcements = anchor->GetGameObject()->GetComponentInParent<engine::Canvas>();
    ASSERT_NE(announcements, nullptr);
    engine::GameObject* matchCanvas = View()->GetGameplayModel()->uiCanvas.Get();
    ASSERT_NE(matchCanvas, nullptr);
    EXPECT_GT(announcements->sortingOrder, matchCanvas->GetComponent<engine::Canvas>()->sortingOrder);

    auto* music = dynamic_cast<RedesignScripts::AudioManager::MusicPlayer*>(
        Registry::SingletonRegister<RouteContext>::instance()->MusicPlayer());
    // The cast also gives null for a player of another type, so this checks the kind of player as
    // well as its presence.
    ASSERT_NE(music, nullptr) << "navigation has no music player";
    EXPECT_EQ(music->State(), RedesignScripts::AudioManager::MusicState::STOP) << "no menu music over a match";
}

TEST_F(OfflineGameTest, WhenThePersonsTimeRunsOutAFreshMatchFollowsAndThePlacedPartsStay) {
    // A Ref turns false once its object is destroyed, which the test relies on below; a plain
    // pointer would be left dangling.
    engine::Ref<match::PoolGameView> first = View();
    engine::Transform* anchor = AnnouncementAnchor();
    auto* effects = RedesignScripts::EffectManager::EffectManager::Instance();
    EXPECT_EQ(loop->Matches(), 1);

    // Jumps the clock 200 s ahead without running frames. The game notices only in the steps that
    // follow, which get 480 frames to end the match.
    clock.SetUtcUnixMs(clock.UtcUnixMs() + 200000); // far past the turn and the extra time
    ASSERT_TRUE(RunUntil([&] { return Navigations() == 1; }, 60 * 8)) << "the timed-out match never ended";
    EXPECT_TRUE(first->matchEndHandled);

    // The finished table stays on screen for a while, then a fresh match is set up.
    RunFor(OfflineMatchLoop::kNextMatchDelay - 0.5);
    // Half a second short of the delay, the count must not have moved. The next wait allows 60
    // frames, enough for the remaining half second with some to spare.
    EXPECT_EQ(loop->Matches(), 1);
    EXPECT_TRUE(first) << "the finished match was cleared at once";
    ASSERT_TRUE(RunUntil([&] { return loop->Matches() == 2; }, 60));
    // The old view must be gone first. While it exists, the search could return it, and its game
    // manager would satisfy the rest of the condition at once.
    ASSERT_TRUE(RunUntil([&] { return !first && View() != nullptr && View()->GameManager() != nullptr; }, 60));
    EXPECT_TRUE(log.Contains("[Game] the match is over: a fresh offline match"));

    match::PoolGameView* second = View();
    const sim::PoolGameManager& table = *second->GameManager();
    EXPECT_EQ(table.shotNumber, 0);
    EXPECT_FALSE(table.winner.has_value());
    EXPECT_FALSE(second->matchEndHandled);
    int onTable = 0;
    for (const sim::PoolBall* b : table.balls) {
        onTable += b->IsPocketed ? 0 : 1;
    }
    EXPECT_EQ(onTable, 16) << "the fresh match starts from the rack";
    ASSERT_NE(table.turnPlayer, nullptr);
    EXPECT_EQ(table.turnPlayer->index, 1) << "the person breaks";
    // An unset flag is read as a bot, so the test passes only if the player is explicitly marked
    // as a person.
    EXPECT_FALSE(table.turnPlayer->isBot.value_or(true));

    // The new match stays put: no second restart while it is being played.
    RunFor(OfflineMatchLoop::kNextMatchDelay + 1);
    // The run above is a second longer than the restart delay, so a restart wrongly scheduled at
    // its start would show up here.
    EXPECT_EQ(loop->Matches(), 2);
    EXPECT_EQ(Navigations(), 1);

    // Compared with the pointers taken before the restart: the same objects must still be in
    // place, not equal replacements.
    EXPECT_EQ(RedesignScripts::EffectManager::EffectManager::Instance(), effects);
    EXPECT_EQ(AnnouncementAnchor(), anchor);
}

TEST(GameSoundTest, TheSoundDeviceOpensOnceTheFirstFrameIsDrawn) {
    // Clears any sound state left by earlier tests in this process.
    engine::AudioSystem::Shutdown();
    engine::ManualClock clock;
    engine::Application app{&clock};
    int drawnBefore = 0;
    // Adds one for each frame drawn while the device is still waiting. A count of 1 after the
    // first step, with the waiting over, places the opening between that frame's drawing and the
    // end of the step.
    app.Draw.Subscribe([&] { drawnBefore += engine::AudioSystem::IsWaitingToOpen() ? 1 : 0; });
    OpenSoundAfterTheFirstFrame(app);
    EXPECT_TRUE(engine::AudioSystem::IsWaitingToOpen());
    EXPECT_FALSE(engine::AudioSystem::Init()) << "a sound loaded before the first frame opens no device";
    app.Step(1.0 / 60.0);
    EXPECT_EQ(drawnBefore, 1) << "the first frame was drawn before the device opened";
    EXPECT_FALSE(engine::AudioSystem::IsWaitingToOpen());
    // Either state is accepted, so the result doesn't hang on the machine having a working sound
    // device.
    EXPECT_TRUE(engine::AudioSystem::IsOpen() || engine::AudioSystem::IsSilent());
    app.Step(1.0 / 60.0);
    engine::AudioSystem::Shutdown();
}

} // namespace
} // namespace game::testing
