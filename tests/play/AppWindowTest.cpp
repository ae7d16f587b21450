// The app as a player meets it on a fresh install, in a real window under Xvfb with real mouse and key events:
// consent first (Escape does nothing, Exit quits, Accept stores it and the splash climbs), the stand-in server
// away (the error panel names the failed step; its retry works once the server is back), the second launch
// without consent, and the splash's offline match with no server at all. Screenshots are kept beside the build
// (test-artifacts/play) for a look; they are not goldens.
#include "tests/play/GameWindow.h"

#include "StandInServer.h"
#include "tests/play/StoredSession.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using namespace playtest;

// Where the pages put their buttons on the 1280 x 720 screen (the canvases scale 1:1 there).
constexpr int kAcceptX = 770, kExitX = 510, kConsentButtonsY = 651;
constexpr int kOfflineX = 144, kOfflineY = 672;
constexpr int kRetryX = 640, kRetryY = 501;
// The sign-in page: its two ways in, and the digit pad of its mobile panel (digit d at kPad[d]) with the panel's
// request / confirm button.
constexpr int kMobileX = 640, kMobileY = 347, kGuestX = 640, kGuestY = 450;
constexpr int kPad[10][2] = {{410, 492}, {286, 210}, {410, 210}, {534, 210}, {286, 304},
                             {410, 304}, {534, 304}, {286, 398}, {410, 398}, {534, 398}};
constexpr int kPanelButtonX = 870, kPanelButtonY = 492;

class AppWindowTest : public WindowTest {
protected:
    AppWindowTest() : WindowTest("pool-app-test") {}
    void TearDown() override {
        game.reset();
        WindowTest::TearDown();
    }

    void Launch(const std::string& serverUrl, const char* logName) {
        game = std::make_unique<GameProcess>(data / logName, data);
        std::vector<std::string> args = {"--data-dir=" + (data / "data").string(),
                                         std::string("--content-dir=") + POOL_SOURCE_DIR + "/content"};
        if (!serverUrl.empty()) {
            args.push_back("--server-url=" + serverUrl);
        }
        ASSERT_TRUE(game->Start(POOL_GAME_PATH, xserver->Display(), args)) << "could not start " << POOL_GAME_PATH;
    }
    void Click(int x, int y) { ClickAt(*screen, x, y); }
    std::string Prefs() const {
        std::ifstream in(data / "data" / "prefs.json");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool WaitFor(const std::string& text, size_t times = 1, double seconds = 20) {
        return game->WaitForLog(text, times, seconds);
    }
    // Waits for the consent page and accepts it.
    void Accept() {
        ASSERT_TRUE(WaitFor("Showing consent dialog")) << game->Log();
        Pause(700); // its show animation
        Click(kAcceptX, kConsentButtonsY);
    }

    void Digits(const std::string& digits) {
        for (char d : digits) {
            Click(kPad[d - '0'][0], kPad[d - '0'][1]);
            Pause(100);
        }
    }
    // A fresh install signed in on the sign-in page: the boot goes on to the entry and says so once.
    void ExpectTheBootToGoOn(const char* shot) {
        ASSERT_TRUE(WaitFor("[ApplicationManager] Bootstrap complete; OnBootstrapComplete raised.", 1, 40))
            << game->Log();
        Pause(1000);
        Shot(shot);
        EXPECT_EQ(game->Count("[ApplicationManager] Bootstrap complete; OnBootstrapComplete raised."), 1u);
        EXPECT_TRUE(game->Running());
    }

    std::unique_ptr<GameProcess> game;
};

TEST_F(AppWindowTest, ConsentComesFirstEscapeDoesNothingAcceptStoresItAndTheNextLaunchSkipsIt) {
    pool::testing::StandInServer server;
    Launch(server.BaseUrl(), "first.log");
    ASSERT_TRUE(WaitFor("Showing consent dialog")) << game->Log();
    Pause(800);
    Shot("app-1-consent.png");
    screen->Key(XK_Escape);
    Pause(800);
    EXPECT_TRUE(game->Running());
    EXPECT_EQ(game->Count("Runner started."), 0u) << "Escape let the boot go on\n" << game->Log();
    EXPECT_EQ(Prefs().find("CONSENT_ACCEPTED"), std::string::npos);

    Click(kAcceptX, kConsentButtonsY);
    ASSERT_TRUE(WaitFor("Runner started.")) << game->Log();
    EXPECT_NE(Prefs().find("CONSENT_ACCEPTED"), std::string::npos) << Prefs();
    EXPECT_NE(Prefs().find("\"1.0\""), std::string::npos) << Prefs();
    ASSERT_TRUE(WaitFor("Starting step 2/5")) << game->Log();
    Pause(300);
    Shot("app-2-splash-climbing.png");
    // A fresh install has nobody signed in: the start-up asks for the sign-in page over the splash.
    ASSERT_TRUE(WaitFor("Starting step 3/5")) << game->Log();
    EXPECT_TRUE(WaitFor("Login")) << game->Log();
    game->Kill();

    Launch(server.BaseUrl(), "second.log");
    ASSERT_TRUE(WaitFor("Runner started.")) << game->Log();
    EXPECT_EQ(game->Count("Showing consent dialog"), 0u);
}

// A player signed up on an earlier launch: the session in the cookie jar, consent given, the first interaction
// behind them. The boot goes through the five steps to the entry: the welcome reward in the rewards inbox over the
// lobby, then the lobby, whose offline button plays a match.
TEST_F(AppWindowTest, AStoredSessionBootsThroughTheStepsToTheEntryAndSaysSoOnce) {
    pool::testing::StandInServer server;
    ASSERT_TRUE(SeedStoredSession(server, data / "data", "Arya"));
    Launch(server.BaseUrl(), "entry.log");
    ASSERT_TRUE(WaitFor("All steps completed", 1, 40)) << game->Log();
    ASSERT_TRUE(WaitFor("open SkyRewards")) << game->Log();
    Pause(1200);
    Shot("app-6-entry-inbox.png");
    screen->Key(XK_Escape);
    ASSERT_TRUE(WaitFor("[ApplicationManager] Bootstrap complete; OnBootstrapComplete raised.")) << game->Log();
    Pause(1000);
    Shot("app-7-lobby-offer.png");
    EXPECT_EQ(game->Count("[ApplicationManager] Bootstrap complete; OnBootstrapComplete raised."), 1u);
    EXPECT_EQ(game->Count("Showing consent dialog"), 0u);
    EXPECT_EQ(game->Count("open Login"), 0u);
    ASSERT_TRUE(game->Running());

    // The lobby shows its one pending offer (the VIP page); closed, the lobby's offline button (bottom row, right
    // end) plays the sample match.
    ASSERT_TRUE(WaitFor("open VIPOffer")) << game->Log();
    Click(176, 86);
    ASSERT_TRUE(WaitFor("close VIPOffer")) << game->Log();
    Pause(800);
    Shot("app-8-lobby.png");
    Click(1050, 663);
    bool racked = false;
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (!racked && Clock::now() < until) {
        racked = screen->RackShows();
        Pause(100);
    }
    EXPECT_TRUE(racked) << "no racked table from the lobby's offline button\n" << game->Log();
}

TEST_F(AppWindowTest, ExitOnTheConsentPageQuitsAndStoresNothing) {
    Launch("", "exit.log");
    ASSERT_TRUE(WaitFor("Showing consent dialog")) << game->Log();
    Pause(700);
    Click(kExitX, kConsentButtonsY);
    EXPECT_EQ(game->WaitForExit(10), 0) << game->Log();
    EXPECT_EQ(Prefs().find("CONSENT_ACCEPTED"), std::string::npos);
}

TEST_F(AppWindowTest, WithTheServerAwayTheErrorPanelNamesTheStepAndRetryPassesOnceTheServerIsBack) {
    pool::testing::StandInServer server;
    server.Stop();
    Launch(server.BaseUrl(), "away.log");
    Accept();
    // Three attempts with their back-off, then the error panel.
    ASSERT_TRUE(WaitFor("Finished step اتصال به سرور", 1, 40)) << game->Log();
    Pause(800);
    Shot("app-3-splash-error.png");
    EXPECT_EQ(game->Count("Starting step 2/5"), 0u);

    server.Start();
    Click(kRetryX, kRetryY);
    ASSERT_TRUE(WaitFor("اتصال به سرور succeeded", 1, 30)) << "the retry did not pass the network step\n"
                                                             << game->Log();
    // The retry runs the failed step and every later one: on to the sign-in.
    EXPECT_TRUE(WaitFor("Executing در حال بررسی وضعیت ورود کاربر")) << game->Log();
    Pause(400);
    Shot("app-4-retried.png");
}

TEST_F(AppWindowTest, TheSplashOfflineButtonPlaysAMatchWithNoServerAtAll) {
    Launch("http://127.0.0.1:9/", "offline.log");
    Accept();
    ASSERT_TRUE(WaitFor("Runner started.")) << game->Log();
    Pause(500);
    Click(kOfflineX, kOfflineY);
    bool racked = false;
    const auto until = Clock::now() + std::chrono::seconds(30);
    while (!racked && Clock::now() < until) {
        racked = screen->RackShows();
        Pause(100);
    }
    ASSERT_TRUE(racked) << "no racked table after the offline button\n" << game->Log();
    Shot("app-5-offline-match.png");
    EXPECT_NE(game->Log().find("Initial navigation was canceled."), std::string::npos);
}

// A fresh install: consent, the splash, the sign-in page over it; the guest button signs up and the boot goes on.
TEST_F(AppWindowTest, AGuestSignsUpOnTheSignInPageAndTheBootGoesOnToTheEntry) {
    pool::testing::StandInServer server;
    Launch(server.BaseUrl(), "guest.log");
    Accept();
    ASSERT_TRUE(WaitFor("open Login", 1, 40)) << game->Log();
    Pause(1000);
    Shot("app-9-sign-in.png");
    Click(kGuestX, kGuestY);
    ExpectTheBootToGoOn("app-10-guest-entry.png");
}

// The mobile road: the number typed on the pad, the one-time code the server handed out typed in, and on.
TEST_F(AppWindowTest, AMobileNumberAndItsOneTimeCodeSignInAndTheBootGoesOnToTheEntry) {
    pool::testing::StandInServer server;
    Launch(server.BaseUrl(), "mobile.log");
    Accept();
    ASSERT_TRUE(WaitFor("open Login", 1, 40)) << game->Log();
    Pause(1000);
    Click(kMobileX, kMobileY);
    Pause(800);
    const std::string mobile = "09120000007";
    Digits(mobile);
    Shot("app-11-mobile-number.png");
    Click(kPanelButtonX, kPanelButtonY);
    std::string code;
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (code.empty() && Clock::now() < until) {
        code = server.LatestOtp(mobile);
        Pause(200);
    }
    ASSERT_EQ(code.size(), 4u) << game->Log();
    Pause(800);
    Digits(code);
    Shot("app-12-mobile-code.png");
    Click(kPanelButtonX, kPanelButtonY);
    ExpectTheBootToGoOn("app-13-mobile-entry.png");
}

} // namespace
