// The settings, leaderboard and achievements pages in a real window on an X server the test starts, against the
// stand-in server, worked with the real mouse. Screenshots land beside the build for a person to look at.
#include "tests/lobby/support/LobbyPageServerFixture.h"
#include "XScreen.h"
#include "Xvfb.h"

#include "economy/missions/MissionCardView.h"
#include "economy/missions/MissionsDialog.h"
#include "engine/core/Prefs.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/currency/Economy.h"
#include "foundation/effects/EffectManager.h"
#include "lobby/achievements/AchievementCardView.h"
#include "lobby/achievements/AchievementsDialog.h"
#include "lobby/leaderboard/LeaderboardDialog.h"
#include "lobby/leaderboard/LeaderboardEntryRow.h"
#include "lobby/leaderboard/LeaderboardView.h"
#include "lobby/settings/SettingsDialog.h"

#include <SDL.h>

#include <cstdlib>

namespace {

using RedesignScripts::EffectManager::EffectManager;
namespace ui = Zolt::UI::Controller;

// Reuses the server fixture but swaps its offscreen frame for one drawing into an X window, and
// sends the mouse through the X server so that clicks take the real input path.
class LobbyPagesWindowTest : public lobbytest::LobbyPageServerFixture {
protected:
    // One X server and one video start for the whole program: the engine's fonts outlive a video shutdown.
    static void SetUpTestSuite() {
        LobbyPageServerFixture::SetUpTestSuite();
        const std::string binary = enginetest::FindXvfb();
        // Without the program `xserver` stays null and SetUp skips each test.
        if (!binary.empty()) {
            xserver = new enginetest::Xvfb(binary, "1280x720x24");
            // SDL picks its video driver and display when video starts, so both variables are set
            // before the base SetUp starts it.
            setenv("DISPLAY", xserver->Display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
        }
    }
    static void TearDownTestSuite() {
        if (xserver) {
            // SDL closes its connection before the X server it talks to is stopped.
            engine::SdlSystem::Shutdown();
            delete xserver;
            xserver = nullptr;
        }
        LobbyPageServerFixture::TearDownTestSuite();
    }
    void SetUp() override {
        if (!xserver) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        ASSERT_FALSE(xserver->Display().empty()) << "Xvfb did not start";
        LobbyPageServerFixture::SetUp();
        engine::WindowRenderer::Options o;
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true;
        // The offscreen frame is dropped before the window's frame is made, so two frames are
        // never attached to the app together.
        frame.reset();
        window = std::make_unique<engine::WindowRenderer>(o);
        ASSERT_TRUE(window->Ok()) << window->Error();
        frame = std::make_unique<engine::MediaFrame>(app, *window);
        // Step ends the window's frame itself, so the media frame must not present as well.
        frame->present = false;
        mouse = std::make_unique<enginetest::XScreen>(xserver->Display());
        ASSERT_TRUE(mouse->Ok());
        lobby::RegisterSettingsPage();
        lobby::RegisterLeaderboardPage();
        lobby::RegisterAchievementsPage();
        economy::RegisterMissionsPage();
        ui::UIController::uiFactory();
        engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
        // Comes after the base SetUp, which turned polling off.
        engine::Input::SetPollSdl(true);
    }
    void TearDown() override {
        engine::Input::SetPollSdl(false);
        // The base destroys the page and the frame, which draws into the window, so the window is
        // released only after it.
        LobbyPageServerFixture::TearDown();
        mouse.reset();
        window.reset();
    }
    void Step() {
        app.Step(1.0 / 30);
        window->EndFrame();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            Step();
        }
    }
    // Checks before each frame and once more at the end, so a condition met by the last frame
    // still counts. The limit is in frames of 1/30 s: the default 300 is ten seconds of app time,
    // 120 is four.
    template <class F>
    bool StepUntil(F done, int frames = 300) {
        for (int i = 0; i < frames && !done(); ++i) {
            Step();
            RunFor(0.002);
        }
        return done();
    }
    // The screen point (X coordinates) at a fraction of an object's rectangle.
    std::pair<int, int> At(engine::Transform* t, float fx = 0.5f, float fy = 0.5f) {
        // Corner 0 is the bottom left and corner 2 the top right, with y growing upwards, while X
        // counts y downwards from the top; hence 720 minus y. With the window at 0,0, a rectangle
        // from (100, 200) to (300, 240) has its middle at (200, 220), which becomes (200, 500).
        engine::Vector3 c[4];
        engine::RectTransform::Of(t)->GetWorldCorners(c);
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window->Window(), &wx, &wy);
        const float x = c[0].x + (c[2].x - c[0].x) * fx;
        const float y = c[0].y + (c[2].y - c[0].y) * fy;
        return {wx + int(x), wy + 720 - int(y)};
    }
    // Frames run between move, press and release so that the engine meets them one after another;
    // sent together, they could all fall into one frame.
    void Click(engine::Transform* t, float fx = 0.5f) {
        auto [x, y] = At(t, fx);
        mouse->MoveTo(x, y);
        Steps(3);
        mouse->Left(true);
        Steps(2);
        mouse->Left(false);
        Steps(3);
    }
    // Moves in small steps with a frame after each, so the page sees a drag and not a jump.
    // Multiplying before dividing keeps the integer path exact at its end: from 100 to 40 in 12
    // steps the first stop is 95 and the last is 40. The frames after the release let the movement
    // settle.
    void Drag(std::pair<int, int> from, std::pair<int, int> to, int steps = 12) {
        mouse->MoveTo(from.first, from.second);
        Steps(2);
        mouse->Left(true);
        Steps(1);
        for (int i = 1; i <= steps; ++i) {
            mouse->MoveTo(from.first + (to.first - from.first) * i / steps, from.second + (to.second - from.second) * i / steps);
            Steps(1);
        }
        mouse->Left(false);
        Steps(20);
    }
    void Shot(const std::string& name) {
        ASSERT_TRUE(window->SavePng(std::string(POOL_SCREENSHOT_DIR "/lobby_window_") + name + ".png"));
    }
    // Corner 1 is the top left, and a larger value is higher on the screen.
    float Top(engine::Transform* t) {
        engine::Vector3 c[4];
        engine::RectTransform::Of(t)->GetWorldCorners(c);
        return c[1].y;
    }

    // Shared by the suite's tests and owned here: made in SetUpTestSuite, deleted in
    // TearDownTestSuite.
    static inline enginetest::Xvfb* xserver = nullptr;
    std::unique_ptr<engine::WindowRenderer> window;
    std::unique_ptr<enginetest::XScreen> mouse;
};

TEST_F(LobbyPagesWindowTest, SettingsMutesTheMusicAtOnceAndTheSoundSliderReachesTheEffects) {
    // The effect manager has to exist before the slider moves, as the test reads the volume back
    // from it.
    engine::GameObject* effects = engine::GameObject::Create("Effects");
    effects->AddComponent<EffectManager>();
    std::vector<bool> music;
    // The event is static and the handler writes to the local `music`, so the subscription is tied
    // to this scope.
    engine::ScopedSubscription sub(lobby::SettingsData::OnMusicEnabledChanged,
                                   lobby::SettingsData::OnMusicEnabledChanged.Subscribe([&](bool on) { music.push_back(on); }));
    auto* settings = Open<lobby::SettingsDialog>("Settings");
    ASSERT_TRUE(settings);
    Steps(45); // the window maps and the page's show animation ends
    lobby::SettingsView* v = settings->view.Get();
    Click(v->MusicToggle()->GetTransform());
    EXPECT_FALSE(v->MusicToggle()->IsOn());
    EXPECT_EQ(music, std::vector<bool>{false});
    // The fallback is 1, so a 0 can only come from a stored value.
    EXPECT_EQ(engine::Prefs::GetInt("settings_music_enabled", 1), 0);
    // Dragged from full to near its left end: every step is stored and the effects follow.
    engine::Transform* slider = v->SoundSlider()->GetTransform();
    // Starts on the handle, wherever it stands, and ends a tenth of the way along the slider. The
    // check below allows up to 0.3, as handle and track need not line up exactly.
    Drag(At(v->SoundSlider()->handleRect.Get()), At(slider, 0.1f));
    EXPECT_LT(EffectManager::SoundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("settings_sound_volume", 1), EffectManager::SoundVolume());
    Shot("settings");
    engine::Object::Destroy(effects);
}

TEST_F(LobbyPagesWindowTest, TheLeaderboardsOwnRowSticksAtTheEdgesWhileTheListIsDragged) {
    // Nineteen players and the new guest make the twenty rows awaited below.
    Control("players", {{"count", 19}, {"topXp", 100000}});
    const std::string me = SignIn();
    auto* board = Open<lobby::LeaderboardDialog>("Leaderboard");
    ASSERT_TRUE(board);
    lobby::LeaderboardView* v = board->view.Get();
    ASSERT_TRUE(StepUntil([&] { return v->ActiveRows().size() == 20; }));
    Steps(10);
    ASSERT_TRUE(v->MeRowInList());
    engine::Transform* section = v->meSection->GetTransform();
    engine::Transform* own = v->MeRowInList()->GetTransform();
    // The own row (the last) starts below the view: its section waits at the bottom edge.
    EXPECT_LT(Top(own), Top(v->stickyBottomBoundary.Get()));
    EXPECT_NEAR(Top(section), Top(v->stickyBottomBoundary.Get()), 0.5f);
    Shot("leaderboard_top");
    engine::Transform* list = v->scrollRect->GetTransform();
    // Each drag pulls the list up by three quarters of its height, from 0.2 to 0.95. The position
    // falls to 0 at the end of the list, so the loop stops near there, or after six drags.
    for (int i = 0; i < 6 && v->scrollRect->NormalizedPosition().y > 0.01f; ++i) {
        Drag(At(list, 0.5f, 0.2f), At(list, 0.5f, 0.95f));
    }
    // A second of frames lets the list come to rest before positions are compared.
    Steps(30);
    // Scrolled to the end: the own row is in view and the section lies over it.
    EXPECT_GE(Top(own), Top(v->stickyBottomBoundary.Get()) - 0.5f);
    EXPECT_NEAR(Top(section), Top(own), 0.5f);
    Shot("leaderboard_end");
    // The section must show this user's entry, not merely lie in the right place.
    EXPECT_EQ(v->meRow->BoundEntry->id, me);
}

TEST_F(LobbyPagesWindowTest, AClaimedAchievementBurstsRebuildsAndRaisesTheBalance) {
    const std::string me = SignIn();
    // Progress is set on the server for the id SignIn returned, so sign-in comes first; the
    // refresh after it brings the change to the client.
    Control("achievement", {{"userId", me}, {"itemId", "ach_wins"}, {"progress", 10}});
    RefreshProfile();
    auto* achievements = Open<lobby::AchievementsDialog>("Achievements");
    ASSERT_TRUE(achievements);
    Steps(20);
    ASSERT_EQ(achievements->SpawnedCards().size(), 1u);
    lobby::AchievementCardView* card = achievements->SpawnedCards()[0].Get();
    // Read before the click, so the check measures the claim alone and not the guest's starting
    // balance.
    const long long before = Qarn::Economy::Economy::GetCurrencyBalance("COIN")->Balance;
    Shot("achievements_claimable");
    Click(card->claimButton->GetTransform());
    engine::ParticleSystem* burst = achievements->view->coinParticle.Get();
    ASSERT_TRUE(StepUntil([&] { return burst->GetGameObject()->ActiveSelf(); }));
    // Six frames put the picture a fifth of a second into the burst.
    Steps(6);
    Shot("achievements_burst");
    EXPECT_EQ(Qarn::Economy::Economy::GetCurrencyBalance("COIN")->Balance, before + 500);
    // The same card is expected to be bound again, now to level 2. Its button must then be off,
    // since the next level has not been earned.
    ASSERT_TRUE(StepUntil([&] { return card->Data && card->Data->level == 2; }, 120));
    Steps(5);
    EXPECT_FALSE(card->claimButton->Interactable());
    Shot("achievements_rebuilt");
}

TEST_F(LobbyPagesWindowTest, TheMissionsPageCountsDownAndAClaimBurstsAndRaisesTheBalance) {
    SignIn();
    auto* missions = Open<economy::MissionsDialog>("Missions");
    ASSERT_TRUE(missions);
    // Forty frames are about 1.3 seconds, enough to pass the first countdown tick that replaces
    // the placeholder.
    Steps(40);
    ASSERT_EQ(missions->SpawnedCards().size(), 2u);
    EXPECT_NE(missions->view->dailyCountdownText->GetText(), "--:--:--") << "written after the first second";
    // The second card is taken as the weekly one. This pointer serves for the claim only; after
    // the refresh the card is looked up again.
    economy::MissionCardView* weekly = missions->SpawnedCards()[1].Get();
    const long long before = Qarn::Economy::Economy::GetCurrencyBalance("COIN")->Balance;
    Shot("missions_claimable");
    Click(weekly->claimButton->GetTransform());
    engine::ParticleSystem* burst = missions->view->coinParticle.Get();
    ASSERT_TRUE(StepUntil([&] { return burst->GetGameObject()->ActiveSelf(); }));
    Steps(12);
    Shot("missions_burst");
    EXPECT_EQ(Qarn::Economy::Economy::GetCurrencyBalance("COIN")->Balance, before + 3000);
    // The refresh binds the pooled cards anew, maybe in another order.
    auto weeklyCard = [&] { return missions->SpawnedCards().at(1).Get(); };
    // Data is tested first because a card may have none bound while the list is being refreshed.
    ASSERT_TRUE(StepUntil([&] { return weeklyCard()->Data && weeklyCard()->Data->isClaimed; }, 120));
    Steps(5);
    EXPECT_FALSE(weeklyCard()->claimButton->Interactable());
    Shot("missions_refreshed");
}

} // namespace
