/*
 * Drives the table carousel with tables, levels and coins written straight into local storage,
 * then checks the cards, popups and page loads that come out. A typical test stores its level and
 * tables, opens the page, changes something and runs frames before it looks at the result. The
 * guard tests also set the fake platform's network and VPN state, and read the fixture's recorded
 * events to tell whether a page began to load. Stored tables, the pending unlock and the last
 * played key outlive a single step, so the cases inside one test build on each other and their
 * order matters.
 */
#include "LobbyPageFixture.h"

#include "economy/missions/MissionsManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/models/User.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/widgets/scroll/ScrollSnap.h"
#include "lobby/gametable/GameTableItem.h"
#include "lobby/tableunlocked/TableUnlockedPopupDialog.h"
#include "net/auth/Authenticator.h"
#include "net/auth/EconomyStorage.h"

using namespace lobbytest;
using lobby::GameTableItem;
using lobby::GameTablesDialog;

namespace {

class GameTablePageTest : public LobbyPageFixture {
protected:
    // An empty slot stays in the list as null, so a card's position here equals its position in
    // the carousel.
    std::vector<GameTableItem*> Cards(GameTablesDialog* page) {
        std::vector<GameTableItem*> cards;
        for (const auto& item : page->cardsScroller->ItemsList()) {
            cards.push_back(item ? item->GetGameObject()->GetComponent<GameTableItem>() : nullptr);
        }
        return cards;
    }
    // A slot without a card or without data reads as "?", so a broken carousel shows up as a
    // readable difference between lists instead of a crash.
    std::vector<std::string> Ids(GameTablesDialog* page) {
        std::vector<std::string> ids;
        for (GameTableItem* c : Cards(page)) {
            ids.push_back(c && c->item ? c->item->id : "?");
        }
        return ids;
    }
    static std::string TextOf(const engine::Ref<engine::GameObject>& go) {
        auto* t = go ? go->GetComponentInChildren<engine::Text>() : nullptr;
        return t ? t->GetText() : std::string("(none)");
    }
    // Title and message of the popup on top, or "(none)".
    static std::pair<std::string, std::string> TopPopup() {
        auto* top = ui::UIController::CurrentWindow();
        if (auto* ok = dynamic_cast<ui::Example::OkPopup*>(top)) {
            return {TextOf(ok->titleText), TextOf(ok->messageText)};
        }
        if (auto* yn = dynamic_cast<ui::Example::YesNoPopup*>(top)) {
            return {TextOf(yn->titleText), TextOf(yn->messageText)};
        }
        // For a window that is neither popup the page name takes the message's place, so a failed
        // comparison tells what was really on top.
        return {"(none)", top ? top->PageName() : "(none)"};
    }
    // Replaces the whole signed-in user, not just the balance, and points the economy at a new
    // storage. Any other user data a test has set is gone after this call.
    void SetCoins(int coins) {
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->Coin = coins;
        Tavrin::Network::Auth::Authenticator::SetUser(user);
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Tavrin::Network::Auth::EconomyStorage>());
    }
    static lobby::GameTableItemData Data(const std::string& id, int fee) {
        lobby::GameTableItemData d;
        d.id = id;
        d.price = Qarn::Economy::Economy::CreateCurrencyExchange(
            Qarn::Economy::Configuration::Load().GetCurrency(Qarn::Economy::CURRENCY::COIN), fee);
        d.isUnlocked = true;
        return d;
    }
    // The user is static state, so it is reset here, ahead of the shared teardown, to keep one
    // test's balance out of the next.
    void TearDown() override {
        Tavrin::Network::Auth::Authenticator::Reset();
        LobbyPageFixture::TearDown();
    }
};

TEST_F(GameTablePageTest, OnlineTablesShowCheapestFirstAndEqualFeesKeepTheirStoredOrder) {
    SetLevel(1);
    // The offline table is the cheapest at 50, so it would come first if it were not left out. The
    // three tables at 100 are stored with others between them, which shows that sorting by fee
    // keeps a, b, c in their stored order.
    StoreTables({Table("t500", 500, 0), Table("t100a", 100, 0), Table("t1000", 1000, 0), Table("off", 50, 0, false),
                 Table("t100b", 100, 0), Table("t100c", 100, 0)});
    GameTablesDialog* page = OpenTables();
    ASSERT_TRUE(page);
    EXPECT_EQ(Ids(page), (std::vector<std::string>{"t100a", "t100b", "t100c", "t500", "t1000"}));
    const auto cards = Cards(page);
    for (size_t i = 0; i < cards.size(); ++i) {
        // The data's index and the order in the object tree must both follow the sorted position,
        // not the stored one: t500 is stored first but ends at 3.
        EXPECT_EQ(cards[i]->item->index, static_cast<int>(i));
        EXPECT_EQ(cards[i]->GetTransform()->GetSiblingIndex(), static_cast<int>(i));
    }
}

TEST_F(GameTablePageTest, ALevelThreePlayerSeesTablesUpToLevelThreeOpenAndTheLevelFourTableLocked) {
    SetLevel(3);
    // The third argument is the level a table needs. The limit is inclusive: at level 3 the table
    // for level 3 is open and only the one for level 4 is locked.
    StoreTables({Table("l0", 100, 0), Table("l1", 200, 1), Table("l2", 300, 2), Table("l3", 400, 3),
                 Table("table04", 10000, 4, true, "میز تبریز", 18000)});
    GameTablesDialog* page = OpenTables();
    ASSERT_TRUE(page);
    const auto cards = Cards(page);
    ASSERT_EQ(cards.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(cards[i]->isLocked);
        EXPECT_TRUE(cards[i]->Button()->Interactable());
        EXPECT_FALSE(cards[i]->lockOverlay->ActiveSelf());
        EXPECT_EQ(cards[i]->iconImage->color.r, 1.0f);
    }
    GameTableItem* locked = cards[4];
    EXPECT_TRUE(locked->isLocked);
    EXPECT_FALSE(locked->Button()->Interactable());
    EXPECT_TRUE(locked->lockOverlay->ActiveSelf());
    EXPECT_EQ(locked->lockLabel->GetText(), "بازگشایی در سطح 4");
    // Locking darkens the picture to 0.75 and leaves its alpha at 1, so the card looks dimmed but
    // not see-through.
    EXPECT_EQ(locked->iconImage->color.r, 0.75f);
    EXPECT_EQ(locked->iconImage->color.a, 1.0f);
    EXPECT_EQ(locked->titleText->GetText(), "میز تبریز");
    // Grouped numbers come reordered for the right-to-left label.
    EXPECT_EQ(locked->Text()->GetText(), "000,10");
    EXPECT_EQ(locked->prizeText->GetText(), "000,18");
    EXPECT_TRUE(locked->iconImage->sprite) << "the card's picture from the table key";
    EXPECT_TRUE(locked->lockImage->sprite);
    // A tap on the locked card does nothing.
    locked->OnButtonClicked();
    Run(0.3);
    EXPECT_EQ(CurrentName(), "GameTable");
    EXPECT_TRUE(state->SelectedGameTableId().empty());
}

TEST_F(GameTablePageTest, TheCarouselIsRebuiltOnlyWhenTablesOrTheLevelChange) {
    SetLevel(1);
    const std::vector<TableItem> base{Table("a", 100, 0), Table("b", 500, 2)};
    StoreTables(base);
    GameTablesDialog* page = OpenTables();
    ASSERT_TRUE(page);
    // Opening the page counts as the first rebuild. The cases below therefore compare the counter
    // before and after instead of expecting fixed totals.
    ASSERT_EQ(page->Rebuilds(), 1);
    struct Case {
        const char* what;
        // The cases run on one page and each starts from what the one before left stored. The
        // description case repeats the prize of 999 for that reason: the description is then the
        // only difference, and it must not cause a rebuild.
        std::function<void()> change;
        bool rebuilds;
    } cases[] = {
        {"nothing changed", [] {}, false},
        {"a table renamed", [&] { auto t = base; t[1].name = "میز نو"; StoreTables(t); }, true},
        {"a prize changed", [&] { auto t = base; t[1].winnerPrize = 999; StoreTables(t); }, true},
        {"the description changed", [&] { auto t = base; t[1].winnerPrize = 999; t[1].description = "x"; StoreTables(t); },
         false},
        {"a level up", [] { SetLevel(2); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = page->Rebuilds();
        c.change();
        page->RefreshFromState(page);
        Frame();
        // The comparison is exact, so a change that rebuilds the carousel twice fails as well as
        // one that does not rebuild it.
        EXPECT_EQ(page->Rebuilds() - before, c.rebuilds ? 1 : 0);
    }
    EXPECT_FALSE(Cards(page)[1]->isLocked) << "the level-up rebuild unlocked table b";
}

TEST_F(GameTablePageTest, APendingUnlockOpensItsPopupAndLandsOnItsTableAStaleOneFallsBackToTheLastPlayed) {
    SetLevel(3);
    // Sorted by fee the tables sit at a 0, b 1, c 2 and d 3, which are the cell numbers checked
    // below. Table d needs level 9 and stays locked throughout.
    StoreTables({Table("a", 100, 0), Table("b", 500, 2), Table("c", 900, 3), Table("d", 2000, 9)});
    // Both keys are set so that they compete: landing on cell 2 shows that the pending unlock c
    // wins over the last played b.
    UserQ::SetLastPlayedTableKey(std::string("b"));
    UserQ::SetPendingTableUnlock(std::string("c"));
    GameTablesDialog* page = OpenTables();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->cardsScroller->CellIndex(), 2);
    EXPECT_EQ(CurrentName(), "TableUnlockedPopup");
    EXPECT_FALSE(UserQ::GetPendingTableUnlock().has_value()) << "the popup clears the stored unlock";
    ui::UIController::CloseCurrentDialog();
    Run(0.5);

    // A stale unlock: cleared with a warning, the carousel goes to the last played table.
    UserQ::SetPendingTableUnlock(std::string("gone"));
    // A new level makes the refresh rebuild the carousel, though going from 3 to 4 opens no
    // further table. The landing cell is then chosen again, and with "gone" not in the list it is
    // b at cell 1.
    SetLevel(4);
    page->RefreshFromState(page);
    Run(0.3);
    EXPECT_FALSE(UserQ::GetPendingTableUnlock().has_value());
    EXPECT_EQ(page->cardsScroller->CellIndex(), 1);
    EXPECT_NE(CurrentName(), "TableUnlockedPopup");
    EXPECT_TRUE(log->Contains("[GameTablesDialog] Pending unlock table 'gone' not found in current table list"));
}

TEST_F(GameTablePageTest, TheEntryGuardsRunNetworkThenCoinsThenVpnAndOnlyAPassingTableIsEntered) {
    SetLevel(5);
    StoreTables({Table("t1", 500, 0)});
    RecordEvents();
    struct Case {
        const char* what;
        bool reachable, vpn;
        int coins;
        std::string title, message;
        int failedFee;
    } cases[] = {
        {"no network and a VPN", false, true, 100, "خطای شبکه", "اتصال اینترنت برقرار نیست. لطفاً اتصال خود را بررسی کنید.",
         -1},
        {"too few coins and a VPN", true, true, 400, "اعتبار کافی نیست",
         "برای ورود به این میز به 500 سکه نیاز دارید. برای خرید سکه به فروشگاه بروید؟", 500},
        {"a VPN", true, true, 500, "VPN روشن است", "برای تجربه بهتر و پایدارتر در بازی، لطفاً VPN خود را قطع کنید.", -1},
        {"all clear", true, false, 500, "", "", -1},
    };
    // The value -1 means the event was not raised; of these cases only the coin guard raises it,
    // with the fee that could not be paid. The variable is declared before its subscription, so it
    // outlives the callback that writes to it.
    int failedFee = -1;
    engine::ScopedSubscription failed(GameTableItem::OnTableEntryFailed,
                                      GameTableItem::OnTableEntryFailed.Subscribe([&](int fee) { failedFee = fee; }));
    std::string selected;
    engine::ScopedSubscription chosen(GameTableItem::OnTableSelected, GameTableItem::OnTableSelected.Subscribe(
                                                                          [&](const std::string& id) { selected = id; }));
    GameTablesDialog* page = OpenTables();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform.reachability = c.reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                            : engine::NetworkReachability::NotReachable;
        platform.vpnTransport = c.vpn;
        SetCoins(c.coins);
        failedFee = -1;
        events.clear();
        // The last click time is static and shared between buttons, so it is reset before each tap
        // to keep the previous case's click from affecting this one.
        ui::Example::MyButton::_lastClickTime = -1;
        Cards(page)[0]->OnButtonClicked();
        Run(0.6);
        EXPECT_EQ(failedFee, c.failedFee);
        if (c.title.empty()) {
            EXPECT_EQ(state->SelectedGameTableId(), "t1");
            EXPECT_EQ(UserQ::GetLastPlayedTableKey().value_or(""), "t1");
            EXPECT_EQ(selected, "t1");
            EXPECT_NE(std::find(events.begin(), events.end(), "load:MatchMaking"), events.end());
        } else {
            EXPECT_EQ(TopPopup(), std::make_pair(c.title, c.message));
            EXPECT_TRUE(state->SelectedGameTableId().empty());
            EXPECT_EQ(std::find(events.begin(), events.end(), "load:MatchMaking"), events.end());
            // The popup has to be gone before the next case, since TopPopup looks only at the
            // current window.
            ui::UIController::CloseCurrentDialog();
            Run(0.5);
        }
    }
}

TEST_F(GameTablePageTest, TheCoinsPopupLeadsToTheShopOnYes) {
    StoreTables({Table("t1", 500, 0)});
    SetCoins(400);
    RecordEvents();
    // The guards take plain item data and can run without the table page, so no page is opened
    // here. With 400 coins for a fee of 500 the coin guard is the one that refuses.
    const auto item = Data("t1", 500);
    EXPECT_FALSE(GameTableItem::TryPassEntryGuards(&item, ui::UIShowType::OVER_CURRENT));
    Run(0.6);
    auto* popup = dynamic_cast<ui::Example::YesNoPopup*>(ui::UIController::CurrentWindow());
    ASSERT_TRUE(popup);
    EXPECT_EQ(TextOf(popup->yesButton), "برو به فروشگاه");
    EXPECT_EQ(TextOf(popup->noButton), "خیر");
    popup->YesButtonClicked();
    Run(0.6);
    EXPECT_NE(std::find(events.begin(), events.end(), "load:Shop"), events.end());
    // A free table asks nothing of the balance.
    const auto free = Data("t0", 0);
    EXPECT_TRUE(GameTableItem::TryPassEntryGuards(&free, ui::UIShowType::OVER_CURRENT));
    // No table at all counts as a refusal, so callers may pass null.
    EXPECT_FALSE(GameTableItem::TryPassEntryGuards(nullptr, ui::UIShowType::OVER_CURRENT));
}

TEST_F(GameTablePageTest, ATableTheStoreLacksIsNeverEnteredSoMatchmakingNeverGetsANullTable) {
    RecordEvents();
    // The table is free and marked unlocked, so neither its fee nor a lock can explain a refusal.
    // What stops it is that the stored list has no online table with this id.
    const auto ghost = Data("ghost", 0);
    struct Case {
        const char* what;
        std::function<void()> store;
    } cases[] = {
        {"no tables stored", [] {}},
        {"another table stored", [] { StoreTables({Table("t1", 100, 0)}); }},
        {"the table stored offline", [] { StoreTables({Table("ghost", 100, 0, false)}); }},
    };
    // Nothing may be left half done when entry is refused: no selected table, no last played key
    // and no load of the match page, only the error popup.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.store();
        events.clear();
        GameTableItem::EnterTable(&ghost);
        Run(0.6);
        EXPECT_TRUE(state->SelectedGameTableId().empty());
        EXPECT_FALSE(UserQ::GetLastPlayedTableKey().has_value());
        EXPECT_EQ(std::find(events.begin(), events.end(), "load:MatchMaking"), events.end());
        EXPECT_EQ(TopPopup().first, "خطا");
        ui::UIController::CloseCurrentDialog();
        Run(0.5);
    }
    lobby::MainMenuData data;
    TableItem found;
    EXPECT_FALSE(data.Load().TryGetGameTableById("nope", found));
    // The lookup by id finds the offline table left by the last case. Being found is therefore not
    // enough for entry, and EnterTable has to turn offline tables away itself.
    EXPECT_TRUE(data.TryGetGameTableById("ghost", found));
    EXPECT_EQ(found.key, "ghost");
}

TEST_F(GameTablePageTest, AClaimedTaskThatRaisesTheLevelUnlocksCardsInPlace) {
    SetLevel(1);
    StoreTables({Table("a", 100, 0), Table("b", 500, 2)});
    GameTablesDialog* page = OpenTables();
    ASSERT_TRUE(page);
    ASSERT_TRUE(Cards(page)[1]->isLocked);
    SetLevel(2);
    // Storing the new level does not touch the cards; this event does. No frame runs before the
    // checks, so the locks must change inside the event's own call. The rebuild count stays at 1
    // because the existing cards are updated, not replaced.
    economy::MissionsManager::OnTaskClaimed.Raise("daily", "daily_play");
    EXPECT_FALSE(Cards(page)[1]->isLocked);
    EXPECT_FALSE(Cards(page)[1]->lockOverlay->ActiveSelf());
    EXPECT_EQ(page->Rebuilds(), 1);
}

} // namespace
