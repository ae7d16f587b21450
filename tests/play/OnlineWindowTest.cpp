// The online road as a player meets it, in a real window under Xvfb with real mouse events: a stored session
// boots to the lobby, table01's entry button opens the versus page, the server's computer opponent is paired,
// the match racks, the emote picker opens, the player leaves through the leave button and its confirmation (a
// match left has no result page) and the lobby comes back with the stake gone from the balance. Screenshots are kept beside the build
// (test-artifacts/play) for a look; they are not goldens.
#include "tests/play/LobbyWindowTest.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <memory>
#include <string>

namespace {

using namespace playtest;

// Where the pages put their buttons on the 1280 x 720 screen (the canvases scale 1:1 there).
constexpr int kLeaveX = 52, kLeaveY = 679;
constexpr int kEmoteX = 124, kEmoteY = 679;
constexpr int kLeaveConfirmX = 500, kLeaveConfirmY = 480;
constexpr int kFirstPackX = 492, kPacksY = 578;
constexpr int kFirstEmoteX = 248, kFirstEmoteY = 462;
constexpr int kResultContinueX = 800, kResultContinueY = 668;

class OnlineWindowTest : public LobbyWindowTest {
protected:
    OnlineWindowTest() : LobbyWindowTest("pool-online-test") {}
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
    // Boots a returning player's stored session against the server with `serverArgs`, closes the lobby's first
    // prompts (the welcome reward in the inbox, then the pending offer), taps table01's entry button and waits
    // through the versus page for the racked table. Shots are named after `prefix`; the player holds `emotes` of the
    // first emote pack.
    void ToTheMatch(std::vector<std::string> serverArgs, const std::string& prefix, int emotes = 0) {
        ASSERT_NO_FATAL_FAILURE(StartServer(std::move(serverArgs)));
        if (emotes > 0) {
            std::string reply;
            ASSERT_EQ(server->Http("POST", "/__test/match/consumables",
                                   nlohmann::json({{"userId", userId}, {"key", "INVENTORY_EMOTE_001"}, {"amount", emotes}})
                                       .dump(),
                                   &reply),
                      200)
                << reply;
        }
        ASSERT_NO_FATAL_FAILURE(BootToLobby("online.log"));
        Shot((prefix + "-1-lobby.png").c_str());

        ASSERT_NO_FATAL_FAILURE(EnterTable01(*game, *screen));
        Pause(1500);
        Shot((prefix + "-2-versus.png").c_str());
        // Paired: the opponent and the rolled pot on the versus page, then READY.
        ASSERT_TRUE(WaitFor("---------- Sending Ready With This Data", 1, 30)) << game->Log();
        Shot((prefix + "-2-versus-paired.png").c_str());
        ASSERT_TRUE(WaitFor("Ready request ACK received")) << game->Log();
        ASSERT_TRUE(WaitForRack(40)) << "no racked table after the versus page\n" << game->Log();
        Shot((prefix + "-3-match.png").c_str());
    }
};

TEST_F(OnlineWindowTest, TableEntryVersusPageMatchLeaveAndBackToTheLobbyWithTheStakeGone) {
    ASSERT_NO_FATAL_FAILURE(ToTheMatch({"--bot-after-ms", "1500"}, "online"));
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

// The player lets the turn run out: a short turn with no extra time loses the match on the server, the result page
// says "باخت" with its XP rows and its continue button goes back to the lobby.
TEST_F(OnlineWindowTest, ATurnLetRunOutLosesTheMatchAndTheResultPageSaysSo) {
    ASSERT_NO_FATAL_FAILURE(
        ToTheMatch({"--bot-after-ms", "1500", "--turn-seconds", "4", "--extra-seconds", "0"}, "timeout"));
    ASSERT_TRUE(WaitFor("open MatchResult", 1, 40)) << game->Log();
    Pause(2500);
    Shot("timeout-4-result.png");
    EXPECT_TRUE(WaitFor("isWinner=False")) << game->Log();
    Click(kResultContinueX, kResultContinueY);
    ASSERT_TRUE(WaitFor("close MatchResult")) << game->Log();
    ASSERT_TRUE(WaitFor("open GameTable", 3, 30)) << game->Log();
    EXPECT_TRUE(WaitFor("set text='4,900' for currencyId='COIN'")) << game->Log();
    Pause(1500);
    Shot("timeout-5-lobby-after.png");
}

// With emotes in hand: the HUD's emote button opens the picker, a pack and an emote in it are tapped, the emote
// plays and the server spent one.
TEST_F(OnlineWindowTest, AnEmotePickedInTheMatchPlaysAndSpendsOne) {
    ASSERT_NO_FATAL_FAILURE(ToTheMatch({"--bot-after-ms", "1500"}, "emote", 3));
    Click(kEmoteX, kEmoteY);
    Pause(800);
    Shot("emote-4-picker.png");
    Click(kFirstPackX, kPacksY);
    Pause(1000);
    Shot("emote-5-pack.png");
    Click(kFirstEmoteX, kFirstEmoteY);
    // The server's push of the sent emote comes back to the sender, whose side plays it.
    ASSERT_TRUE(WaitFor("Root Socket---> interact:")) << game->Log();
    Pause(600);
    Shot("emote-6-playing.png");
    std::string reply;
    ASSERT_EQ(server->Http("POST", "/__test/match/consumables", nlohmann::json({{"userId", userId}}).dump(), &reply),
              200);
    EXPECT_NE(reply.find("\"amount\":2"), std::string::npos) << reply;
}

} // namespace
