/*
 * Compares the rendered lobby with stored images in three situations: as first entered, with the
 * carousel moved to the second table, and with the unlock popup on top. Each test also checks the
 * state behind the picture, such as card order or carousel index, so a failure tells wrong content
 * from wrong drawing.
 */
#include "LobbySceneFixture.h"

#include "foundation/widgets/scroll/ScrollSnap.h"
#include "lobby/gametable/GameTableItem.h"
#include "tests/engine/render/support/GoldenImage.h"

using namespace lobbytest;

namespace {

class MainMenuGoldenTest : public LobbySceneFixture {
protected:
    void SetUp() override {
        // The size is set before the base set-up, so that it is in place when the rest is built on
        // it.
        width = 1280;
        height = 720;
        LobbySceneFixture::SetUp();
    }
    void Expect(const char* name) {
        enginetest::ExpectMatchesGolden(*renderer, std::string(POOL_SOURCE_DIR "/tests/lobby/") + name, 8, 60);
    }
    // Lists the cards in the carousel's order, with " locked" added to the id of a locked one, so
    // a single comparison covers both order and locks.
    std::vector<std::string> CardKeys() {
        std::vector<std::string> keys;
        for (const auto& item : tables->cardsScroller->ItemsList()) {
            auto* card = item->GetGameObject()->GetComponent<lobby::GameTableItem>();
            keys.push_back(card->item->id + (card->isLocked ? " locked" : ""));
        }
        return keys;
    }
};

TEST_F(MainMenuGoldenTest, TheLobbyShowsItsCardButtonsAndTheTablesCheapestFirstWithTableTwoLocked) {
    EnterLobby();
    ASSERT_TRUE(tables);
    EXPECT_EQ(CardKeys(), (std::vector<std::string>{"table01", "table02 locked", "table03 locked", "table04 locked"}));
    Expect("mainmenu/golden/lobby.png");
}

TEST_F(MainMenuGoldenTest, TheCarouselScrolledToTheSecondTableShowsItsLock) {
    EnterLobby();
    ASSERT_TRUE(tables);
    tables->cardsScroller->ScrollToIndex(1);
    Run(1.5);
    EXPECT_EQ(tables->cardsScroller->CellIndex(), 1);
    Expect("gametable/golden/lobby_table02.png"); // each page's golden beside its own tests
}

TEST_F(MainMenuGoldenTest, ALevelUpToThreeShowsTheTableUnlockedPopupOverTheLobby) {
    // Level and pending unlock are stored before the lobby is entered, because entering is what
    // brings up the popup. Index 1 is table02, the second card, so the carousel has moved to the
    // unlocked table behind the popup.
    Tavrin::Network::Api::UserStats stats;
    stats.level = 3;
    stats.xp = 320;
    UserQ::UpdateStats(stats);
    UserQ::SetPendingTableUnlock(std::string("table02"));
    EnterLobby();
    Run(0.5);
    ASSERT_EQ(CurrentName(), "TableUnlockedPopup");
    EXPECT_EQ(tables->cardsScroller->CellIndex(), 1);
    Expect("tableunlocked/golden/table_unlocked.png");
}

} // namespace
