// The rewards inbox after a level-up, as a player meets it in a real window under Xvfb with real mouse events:
// a returning player one XP short of level 2 loses table01 against the server's computer opponent (by the clock,
// or by leaving), the lobby opens the inbox with the level's coins and its notice, the next button steps to the
// level-up preview, and "claim all" credits the balance label. Screenshots are kept beside the
// build (test-artifacts/play) for a look; they are not goldens.
#include "tests/play/LobbyWindowTest.h"

#include <gtest/gtest.h>
#include <X11/keysym.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace playtest;

// Where the pages put their buttons on the 1280 x 720 screen (the canvases scale 1:1 there).
constexpr int kResultContinueX = 800, kResultContinueY = 668;
constexpr int kLeaveX = 52, kLeaveY = 679;
constexpr int kLeaveConfirmX = 500, kLeaveConfirmY = 480;
constexpr int kInboxNextX = 490, kInboxClaimAllX = 790, kInboxButtonsY = 575;
// The level-up badge in the inbox's preview: its blue disc either side of the gold arrow.
constexpr int kBadgeLeftX = 795, kBadgeRightX = 885, kBadgeY = 281;

bool Blue(Rgb c) { return c.b > 150 && c.r < 130 && c.b > c.g + 30; }

class InboxWindowTest : public LobbyWindowTest {
protected:
    InboxWindowTest() : LobbyWindowTest("pool-inbox-test") {}
    bool LevelBadgeShows() {
        return screen->Grab() && Blue(screen->At(kBadgeLeftX, kBadgeY)) && Blue(screen->At(kBadgeRightX, kBadgeY));
    }

    // A returning player one XP short of level 2 (a lost match on table01 brings 5) boots against the server with
    // `serverArgs`, puts the boot's inbox with the welcome coins off for later, closes the lobby's one prompt and
    // plays table01 against the computer opponent up to the racked table.
    void ToTheRackOneXPShortOfLevel2(std::vector<std::string> serverArgs, const std::string& prefix) {
        StartServer(std::move(serverArgs));
        std::string reply;
        ASSERT_EQ(server->Http("POST", "/__test/lobby/stats", nlohmann::json({{"userId", userId}, {"xp", 99}}).dump(),
                               &reply),
                  200)
            << reply;
        BootToLobby(prefix + ".log");

        ASSERT_NO_FATAL_FAILURE(EnterTable01(*game, *screen));
        ASSERT_TRUE(WaitFor("Ready request ACK received", 1, 40)) << game->Log();
        ASSERT_TRUE(WaitUntil([&] { return screen->RackShows(); }, 40)) << "no racked table\n" << game->Log();
        Shot((prefix + "-1-match.png").c_str());
    }
    // The inbox open after the level-up: the next button steps to the level-up preview.
    void StepToTheLevelUpPreview(const std::string& prefix) {
        ASSERT_TRUE(WaitFor("open SkyRewards", 2, 60)) << "no inbox after the level-up\n" << game->Log();
        Pause(1500);
        Shot((prefix + "-2-lobby-inbox.png").c_str());
        // Each tap shows the next entry once its template has loaded and its scale-in has run.
        bool shows = WaitUntil([&] { return LevelBadgeShows(); }, 2);
        for (int taps = 0; taps < 2 && !shows; ++taps) {
            Click(kInboxNextX, kInboxButtonsY);
            shows = WaitUntil([&] { return LevelBadgeShows(); }, 4);
        }
        ASSERT_TRUE(shows) << "the next button never reached the level-up preview\n" << game->Log();
        Shot((prefix + "-3-levelup-preview.png").c_str());
    }

};

// The player lets the first turn run out: the lost match reaches level 2 and the lobby opens the inbox before the
// result, with the welcome coins, the level's 500 and its notice.
TEST_F(InboxWindowTest, ALevelUpMatchOpensTheInboxOnTheLevelUpPreviewAndClaimAllCreditsTheBalance) {
    ASSERT_NO_FATAL_FAILURE(ToTheRackOneXPShortOfLevel2(
        {"--bot-after-ms", "1500", "--turn-seconds", "4", "--extra-seconds", "0"}, "inbox"));
    ASSERT_NO_FATAL_FAILURE(StepToTheLevelUpPreview("inbox"));

    // 4,900 after table01's stake, with the welcome and level 2's coins: 5,900 on the label; then the result.
    Click(kInboxClaimAllX, kInboxButtonsY);
    ASSERT_TRUE(WaitFor("close SkyRewards", 2, 20)) << game->Log();
    EXPECT_TRUE(WaitFor("open MatchResult")) << game->Log();
    EXPECT_TRUE(WaitFor("set text='5,900' for currencyId='COIN'")) << game->Log();
    Pause(1200);
    Shot("inbox-4-result.png");
    Click(kResultContinueX, kResultContinueY);
    ASSERT_TRUE(WaitFor("close MatchResult")) << game->Log();
    Pause(1500);
    Shot("inbox-5-lobby-balance.png");
}

// The player leaves the match at once: a left match has no result page, and its level-up notice comes with the
// lobby's profile while the way back still runs; the inbox opens once the lobby is reached.
TEST_F(InboxWindowTest, ALevelUpByLeavingAMatchOpensTheInboxBackInTheLobby) {
    ASSERT_NO_FATAL_FAILURE(ToTheRackOneXPShortOfLevel2({"--bot-after-ms", "1500"}, "inbox-left"));
    Click(kLeaveX, kLeaveY);
    Pause(800);
    Click(kLeaveConfirmX, kLeaveConfirmY);
    ASSERT_TRUE(WaitFor("open GameTable", 3, 30)) << game->Log();
    ASSERT_NO_FATAL_FAILURE(StepToTheLevelUpPreview("inbox-left"));
    Click(kInboxClaimAllX, kInboxButtonsY);
    ASSERT_TRUE(WaitFor("close SkyRewards", 2, 20)) << game->Log();
    EXPECT_TRUE(WaitFor("set text='5,900' for currencyId='COIN'")) << game->Log();
    EXPECT_EQ(game->Count("open MatchResult"), 0u) << game->Log();
}

} // namespace
