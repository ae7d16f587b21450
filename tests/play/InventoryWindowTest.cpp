// The inventory as a player meets it, in a real window under Xvfb with real mouse events against the local game
// server: a stored session boots to the lobby, the lobby's inventory button opens the page, the oak cue is bought
// with coins and equipped, the page closes, table01's entry leads through the versus page to a match against the
// server's computer opponent, and the table shows the oak cue at the player's first shot. Screenshots are kept
// beside the build (test-artifacts/play); those of the chip, the buy, the equip and the table in tests/play/screens.
#include "tests/play/LobbyWindowTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace playtest;

// Where the pages put their buttons on the 1280 x 720 screen (the canvases scale 1:1 there).
constexpr int kInventoryX = 890, kInventoryY = 664;
constexpr int kOakCueCellX = 988, kOakCueCellY = 310;
constexpr int kActionX = 295, kActionY = 625;
constexpr int kCloseX = 60, kCloseY = 50;
constexpr int kCueTabX = 1160, kAvatarTabX = 998, kTabsY = 122;
constexpr int kVipChipX = 1027, kChipsY = 181;

class InventoryWindowTest : public LobbyWindowTest {
protected:
    InventoryWindowTest() : LobbyWindowTest("pool-inventory-test") {}
    // The racked table's cue lies along the row of the cue ball, its butt towards the left rail: pixels of the oak
    // cue's deep blue (the felt is green, the rail and the plain cue's butt brown) on the stretch where the butt is.
    bool OakButtShows() {
        if (!screen->Grab()) {
            return false;
        }
        int blue = 0;
        const int ball = ScreenX(-0.635f);
        for (int y = ScreenY(0.0f) - 2; y <= ScreenY(0.0f) + 2; ++y) {
            for (int x = ball - 260; x < ball - 180; ++x) {
                const Rgb c = screen->At(x, y);
                blue += c.b > c.r + 50 && c.b > c.g + 30 ? 1 : 0;
            }
        }
        return blue >= 60;
    }
    nlohmann::json ServerUser() {
        std::string body;
        server->Http("GET", "/__test/users", "", &body);
        return nlohmann::json::parse(body)["users"][userId];
    }
};

TEST_F(InventoryWindowTest, ACueBoughtAndEquippedInTheInventoryIsTheCueOnTheTable) {
    ASSERT_NO_FATAL_FAILURE(StartServer({"--bot-after-ms", "1500"}));
    ASSERT_NO_FATAL_FAILURE(BootToLobby("inventory.log"));
    Shot("inventory-1-lobby.png");

    Click(kInventoryX, kInventoryY);
    ASSERT_TRUE(WaitFor("Show Inventory")) << game->Log();
    Pause(1500);
    Shot("inventory-2-page.png");
    // The tabs and chips answer the mouse: the avatars, back to the cues, the VIP chip narrows the grid to the one
    // VIP cue and a second tap on it lets every cue back.
    Click(kAvatarTabX, kTabsY);
    ASSERT_TRUE(WaitFor("OnTabSelected('Avatar')")) << game->Log();
    Pause(800);
    Shot("inventory-2-avatars.png");
    Click(kCueTabX, kTabsY);
    ASSERT_TRUE(WaitFor("OnTabSelected('Cue')", 2)) << game->Log();
    Pause(800);
    Click(kVipChipX, kChipsY);
    ASSERT_TRUE(WaitFor("ApplyFilters('Cue') — 1 items, filters: [VIP]")) << game->Log();
    Pause(800);
    Shot("inventory-2-vip-chip.png");
    const std::string everyCue = "ApplyFilters('Cue') — 3 items, filters: []";
    const size_t shown = game->Count(everyCue);
    Click(kVipChipX, kChipsY);
    ASSERT_TRUE(WaitFor(everyCue, shown + 1)) << game->Log();
    Pause(800);

    Click(kOakCueCellX, kOakCueCellY);
    Pause(800);
    Shot("inventory-3-oak-cue.png");
    Click(kActionX, kActionY);
    ASSERT_TRUE(WaitFor("Processing purchase for چوب بلوط")) << "not the oak cue's buy button\n" << game->Log();
    ASSERT_TRUE(WaitFor("Successfully bought")) << game->Log();
    // The lobby's balance under the page counts down to what the server holds.
    ASSERT_TRUE(WaitFor("set text='3,500' for currencyId='COIN'")) << game->Log();
    Pause(500);
    Shot("inventory-4-bought.png");
    Click(kActionX, kActionY);
    ASSERT_TRUE(WaitFor("Successfully equipped")) << game->Log();
    Pause(1000);
    Shot("inventory-5-equipped.png");
    Click(kCloseX, kCloseY);
    ASSERT_TRUE(WaitFor("close Inventory")) << game->Log();
    Pause(1000);
    Shot("inventory-6-lobby.png");

    ASSERT_NO_FATAL_FAILURE(EnterTable01(*game, *screen));
    ASSERT_TRUE(WaitFor("Ready request ACK received", 1, 40)) << game->Log();
    // The player breaks first, so the cue behind the cue ball is theirs: the oak cue's blue butt, where the plain
    // cue would be brown.
    ASSERT_TRUE(WaitUntil([&] { return screen->RackShows() && OakButtShows(); }, 40))
        << "no oak cue behind the cue ball\n" << game->Log();
    Shot("inventory-7-match-oak-cue.png");
    const nlohmann::json user = ServerUser();
    EXPECT_EQ(user["stats"]["coin"], 5000 - 1500 - 100) << "the cue's price and table01's stake";
    for (const auto& e : user["equippables"]) {
        if (e["itemCategoryKey"] == "INVENTORY_CUE") {
            EXPECT_EQ(e["isEquipped"], e["key"] == "INVENTORY_CUE_002") << e.dump();
        }
    }

    // The match goes on with that cue: the break is struck with the power bar and the server takes it.
    const std::string strike = "[info]  {\"declaredPocket\":";
    screen->DragPower(0.35f);
    ASSERT_TRUE(WaitFor(strike, 1, 5)) << "the release did not strike\n" << game->Log();
    Pause(700);
    Shot("inventory-8-break.png");
    EXPECT_TRUE(WaitFor("Move Ack received correctly", 1, 30)) << game->Log();
}

} // namespace
