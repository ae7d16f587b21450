// The online road as a player meets it, in a real window under Xvfb with real mouse events: a stored session
// boots to the lobby, table01's entry button opens the versus page, the server's computer opponent is paired,
// the match racks, the emote picker opens, the player leaves through the leave button and its confirmation (a
// match left has no result page) and the lobby comes back with the stake gone from the balance. Screenshots are kept beside the build
// (test-artifacts/play) for a look; they are not goldens.
#include "tests/play/GameWindow.h"

#include "StandInServer.h"
#include "tests/play/StoredSession.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace playtest;

// Where the pages put their buttons on the 1280 x 720 screen (the canvases scale 1:1 there).
constexpr int kOfferCloseX = 176, kOfferCloseY = 86;
constexpr int kTable01EntryX = 654, kTable01EntryY = 532;
constexpr int kLeaveX = 52, kLeaveY = 679;
constexpr int kEmoteX = 124, kEmoteY = 679;
constexpr int kLeaveConfirmX = 500, kLeaveConfirmY = 480;

class OnlineWindowTest : public WindowTest {
protected:
    OnlineWindowTest() : WindowTest("pool-online-test") {}
    void TearDown() override {
        game.reset();
        WindowTest::TearDown();
    }
    void Click(int x, int y) {
        screen->MoveTo(x, y);
        Pause(150);
        screen->Left(true);
        Pause(100);
        screen->Left(false);
    }
    bool WaitFor(const std::string& text, size_t times = 1, double seconds = 20) {
        return game->WaitForLog(text, times, seconds);
    }
    bool WaitForRack(double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < until) {
            if (screen->RackShows()) {
                return true;
            }
            Pause(100);
        }
        return false;
    }
    std::unique_ptr<GameProcess> game;
};

TEST_F(OnlineWindowTest, TableEntryVersusPageMatchLeaveAndBackToTheLobbyWithTheStakeGone) {
    pool::testing::StandInServer server({{}, {"--bot-after-ms", "1500"}});
    ASSERT_TRUE(SeedStoredSession(server, data / "data", "Arya"));
    // A returning player: the tutorial match is behind them, so leaving a match goes to the lobby.
    std::ofstream(data / "data" / "appstate") << R"({"TutorialCompleted": true})";
    game = std::make_unique<GameProcess>(data / "online.log", data);
    ASSERT_TRUE(game->Start(POOL_GAME_PATH, xserver->Display(),
                            {"--data-dir=" + (data / "data").string(),
                             std::string("--content-dir=") + POOL_SOURCE_DIR + "/content",
                             "--server-url=" + server.BaseUrl()}));

    // The lobby's first prompts: the welcome reward in the inbox, then the pending offer.
    ASSERT_TRUE(WaitFor("All steps completed", 1, 40)) << game->Log();
    ASSERT_TRUE(WaitFor("open SkyRewards")) << game->Log();
    Pause(1200);
    screen->Key(XK_Escape);
    ASSERT_TRUE(WaitFor("open VIPOffer")) << game->Log();
    Pause(800);
    Click(kOfferCloseX, kOfferCloseY);
    ASSERT_TRUE(WaitFor("close VIPOffer")) << game->Log();
    Pause(800);
    Shot("online-1-lobby.png");

    Click(kTable01EntryX, kTable01EntryY);
    ASSERT_TRUE(WaitFor("open MatchMaking")) << game->Log();
    Pause(1500);
    Shot("online-2-versus.png");
    ASSERT_TRUE(WaitForRack(40)) << "no racked table after the versus page\n" << game->Log();
    Shot("online-3-match.png");

    Click(kEmoteX, kEmoteY);
    Pause(800);
    Shot("online-4-emote-picker.png");
    screen->Key(XK_Escape);
    Pause(500);

    Click(kLeaveX, kLeaveY);
    Pause(800);
    Shot("online-5-leave-confirm.png");
    Click(kLeaveConfirmX, kLeaveConfirmY);
    ASSERT_TRUE(WaitFor("open GameTable", 3, 30)) << game->Log();
    Pause(1500);
    Shot("online-6-lobby-after.png");
    EXPECT_EQ(game->Count("open MatchMaking"), 1u) << "leaving the match queued the player again\n" << game->Log();
    // The stake of table01 (100 of the seeded 5000) is gone from the balance the lobby shows.
    EXPECT_TRUE(WaitFor("set text='4,900' for currencyId='COIN'")) << game->Log();
}

} // namespace
