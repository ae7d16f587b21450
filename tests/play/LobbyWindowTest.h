#pragma once
// A window test against the local game server: a returning player's stored session booted to the lobby with the
// lobby's first prompts closed, the mouse clicks and the log waits the walks from there use.
#include "tests/play/GameWindow.h"

#include "StandInServer.h"
#include "tests/play/StoredSession.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace playtest {

// Where the lobby's first prompts put their close buttons on the 1280 x 720 screen.
constexpr int kOfferCloseX = 176, kOfferCloseY = 86;
constexpr int kGuestLaterX = 500, kGuestLaterY = 494;
constexpr int kTable01EntryX = 654, kTable01EntryY = 532;

// The boot's inbox put off for later, then the lobby's one prompt (the VIP offer, or the guest prompt for a player
// who holds what it sells) closed. A loaded machine may still be bringing the prompt in at the first tap, so the tap
// is made again until the prompt says it closed.
inline void CloseTheLobbysPrompts(GameProcess& game, Screen& screen) {
    ASSERT_TRUE(game.WaitForLog("open SkyRewards", 1, 30)) << game.Log();
    Pause(1200);
    screen.Key(XK_Escape);
    ASSERT_TRUE(WaitUntil([&] { return game.Count("open VIPOffer") + game.Count("open GuestRegistrationPopup") > 0; },
                          30))
        << game.Log();
    const bool offer = game.Count("open VIPOffer") > 0;
    const std::string closed = offer ? "close VIPOffer" : "close GuestRegistrationPopup";
    Pause(800);
    for (int tap = 0; tap < 3 && game.Count(closed) == 0; ++tap) {
        ClickAt(screen, offer ? kOfferCloseX : kGuestLaterX, offer ? kOfferCloseY : kGuestLaterY);
        WaitUntil([&] { return game.Count(closed) > 0; }, 8);
    }
    ASSERT_GT(game.Count(closed), 0u) << game.Log();
    Pause(800);
}

// Table01's entry tapped until the match-making page opens once more: a loaded machine may still be bringing the
// table page in (its cards easing into place) at the first tap, which then does nothing.
inline void EnterTable01(GameProcess& game, Screen& screen) {
    const size_t before = game.Count("open MatchMaking");
    for (int tap = 0; tap < 3 && game.Count("open MatchMaking") == before; ++tap) {
        ClickAt(screen, kTable01EntryX, kTable01EntryY);
        WaitUntil([&] { return game.Count("open MatchMaking") > before; }, 10);
    }
    ASSERT_GT(game.Count("open MatchMaking"), before) << game.Log();
}

class LobbyWindowTest : public WindowTest {
protected:
    using WindowTest::WindowTest;
    void TearDown() override {
        game.reset();
        server.reset();
        WindowTest::TearDown();
    }
    void Click(int x, int y) { ClickAt(*screen, x, y); }
    bool WaitFor(const std::string& text, size_t times = 1, double seconds = 20) {
        return game->WaitForLog(text, times, seconds);
    }

    // The server started with `serverArgs` and the player "Arya" signed up on it, their session stored.
    void StartServer(std::vector<std::string> serverArgs) {
        server = std::make_unique<pool::testing::StandInServer>(
            pool::testing::StandInServer::Options{{}, std::move(serverArgs)});
        ASSERT_TRUE(SeedStoredSession(*server, data / "data", "Arya", &userId));
    }
    // The game booted on the stored session (its log in `logName`), the welcome reward in the inbox and then the
    // lobby's one prompt (the VIP offer, or the guest prompt for a player who holds what it sells) closed.
    void BootToLobby(const std::string& logName) {
        // A returning player: the tutorial match is behind them, so leaving a match goes to the lobby.
        std::ofstream(data / "data" / "appstate") << R"({"TutorialCompleted": true})";
        game = std::make_unique<GameProcess>(data / logName, data);
        ASSERT_TRUE(game->Start(POOL_GAME_PATH, xserver->Display(),
                                {"--data-dir=" + (data / "data").string(),
                                 std::string("--content-dir=") + POOL_SOURCE_DIR + "/content",
                                 "--server-url=" + server->BaseUrl()}));
        ASSERT_TRUE(WaitFor("All steps completed", 1, 40)) << game->Log();
        ASSERT_NO_FATAL_FAILURE(CloseTheLobbysPrompts(*game, *screen));
    }

    std::unique_ptr<pool::testing::StandInServer> server;
    std::string userId;
    std::unique_ptr<GameProcess> game;
};

} // namespace playtest
