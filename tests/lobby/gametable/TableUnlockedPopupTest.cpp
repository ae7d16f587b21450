/*
 * Tests the popup that announces a newly unlocked table: its texts by level, what opening it
 * consumes, and where its button leads. A table reaches the popup through the static
 * PendingPayload, which has to be set before OpenPopup and is used up by opening. The button then
 * either selects the table and loads the match scene or, when the coins fall short, reports the
 * fee and gives way to the coins popup. Coins come from a signed-in user that SetCoins installs
 * process-wide, hence the extra reset in TearDown.
 */
#include "LobbyPageFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/models/User.h"
#include "lobby/gametable/GameTableItem.h"
#include "lobby/tableunlocked/TableUnlockedPopupDialog.h"
#include "net/auth/Authenticator.h"
#include "net/auth/EconomyStorage.h"

using namespace lobbytest;
using lobby::TableUnlockedPopupDialog;

namespace {

class TableUnlockedPopupTest : public LobbyPageFixture {
protected:
    void TearDown() override {
        Tavrin::Network::Auth::Authenticator::Reset();
        LobbyPageFixture::TearDown();
    }
    // Shows the popup by name and waits for it to load and open. The cast gives null when no
    // window is current or another one is, which is also the outcome when the popup has closed
    // itself.
    TableUnlockedPopupDialog* OpenPopup() {
        ui::UIController::ShowDialogAsync("TableUnlockedPopup", ui::UIShowType::OVER_CURRENT);
        Run(0.6);
        return dynamic_cast<TableUnlockedPopupDialog*>(ui::UIController::CurrentWindow());
    }
    // Each call installs a new user and a new economy storage, so one test can go through several
    // balances without carrying over the last one.
    void SetCoins(int coins) {
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->Coin = coins;
        Tavrin::Network::Auth::Authenticator::SetUser(user);
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Tavrin::Network::Auth::EconomyStorage>());
    }
};

// Levels 1 to 5 have their own texts. 0, -2 and 7 check that zero, negative and too high levels
// fall back to level 5 rather than fail.
TEST_F(TableUnlockedPopupTest, EachRequiredLevelHasItsTextsAndOtherLevelsTakeLevelFives) {
    struct Case {
        int level;
        const char* title;
        const char* button;
    } cases[] = {
        {1, "اولین میزت باز شد!", "ورود به زمین"},
        {2, "میز جدیدت آزاد شد!", "بزن بریم!"},
        {3, "به میز سطح ۳ خوش اومدی!", "شروع رقابت"},
        {4, "میز سطح ۴ باز شد!", "پذیرش چالش"},
        {5, "میز سطح ۵ در انتظارته!", "ورود به زمین حرفهایها"},
        {0, "میز سطح ۵ در انتظارته!", "ورود به زمین حرفهایها"},
        {-2, "میز سطح ۵ در انتظارته!", "ورود به زمین حرفهایها"},
        {7, "میز سطح ۵ در انتظارته!", "ورود به زمین حرفهایها"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        const auto content = TableUnlockedPopupDialog::GetLevelContent(c.level);
        EXPECT_EQ(content.title, c.title);
        EXPECT_EQ(content.buttonLabel, c.button);
    }
    EXPECT_EQ(TableUnlockedPopupDialog::GetLevelContent(3).text3,
              "تمرکز کن، بهترین ضربههات رو بزن و نشون بده چند مرده حلاجی!");
}

TEST_F(TableUnlockedPopupTest, OpeningTakesThePayloadClearsTheStoredUnlockAndShowsTheLevelsTexts) {
    StoreTables({Table("table03", 2500, 3)});
    // The unlock is held in two places, the user database and the static payload. Opening has to
    // clear both, or the same table would be announced again.
    UserQ::SetPendingTableUnlock(std::string("table03"));
    TableUnlockedPopupDialog::PendingPayload = TableUnlockedPopupDialog::TableUnlockedPayload::From(
        Table("table03", 2500, 3, true, "میز شیراز", 4500));
    auto* popup = OpenPopup();
    ASSERT_TRUE(popup);
    EXPECT_FALSE(TableUnlockedPopupDialog::PendingPayload.has_value());
    EXPECT_FALSE(UserQ::GetPendingTableUnlock().has_value());
    EXPECT_EQ(popup->view->TitleText()->GetText(), "به میز سطح ۳ خوش اومدی!");
    EXPECT_EQ(popup->view->CtaButtonText()->GetText(), "شروع رقابت");
    EXPECT_EQ(popup->view->Text1()->GetText(), "تا اینجا خوب پیش اومدی، اما هنوز کلی رقابت در پیش داری!");
    EXPECT_TRUE(popup->view->TableImage()->sprite) << "the table's card picture";
}

TEST_F(TableUnlockedPopupTest, WithoutAPayloadThePopupClosesAtOnceAndItsCloseIsAnnounced) {
    int closed = 0;
    // The subscription ends with the scope, so the handler cannot outlive the counter it captures
    // by reference.
    engine::ScopedSubscription s(TableUnlockedPopupDialog::OnPopupClosed,
                                 TableUnlockedPopupDialog::OnPopupClosed.Subscribe([&] { ++closed; }));
    // The result is ignored because the popup may already be gone by the time OpenPopup returns.
    OpenPopup();
    Run(0.6);
    EXPECT_FALSE(ui::UIController::IsDialogShowing("TableUnlockedPopup"));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(log->Contains("[TableUnlockedPopup] No pending payload — closing."));
}

TEST_F(TableUnlockedPopupTest, TheButtonEntersTheTableOrGivesWayToTheCoinsPopup) {
    StoreTables({Table("table02", 500, 2)});
    RecordEvents();
    struct Case {
        int coins;
        // The fee is 500, so 400 coins fall short and 600 suffice. The refused case comes first
        // because it expects no selected table, and the entering case leaves "table02" selected in
        // the shared state.
        bool enters;
    } cases[] = {{400, false}, {600, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        SetCoins(c.coins);
        // Forgets what the earlier round recorded, so that a scene load found below belongs to
        // this one.
        events.clear();
        // -1 is no possible fee, so it shows that the failure event was not raised.
        int failedFee = -1, closed = 0;
        engine::ScopedSubscription f(lobby::GameTableItem::OnTableEntryFailed,
                                     lobby::GameTableItem::OnTableEntryFailed.Subscribe([&](int fee) { failedFee = fee; }));
        engine::ScopedSubscription s(TableUnlockedPopupDialog::OnPopupClosed,
                                     TableUnlockedPopupDialog::OnPopupClosed.Subscribe([&] { ++closed; }));
        // Set anew in each round because opening the popup empties it.
        TableUnlockedPopupDialog::PendingPayload =
            TableUnlockedPopupDialog::TableUnlockedPayload::From(Table("table02", 500, 2));
        auto* popup = OpenPopup();
        ASSERT_TRUE(popup);
        popup->view->CtaButton()->onClick.Invoke();
        Run(0.8);
        EXPECT_FALSE(ui::UIController::IsDialogShowing("TableUnlockedPopup"));
        EXPECT_EQ(closed, 1);
        if (c.enters) {
            EXPECT_EQ(state->SelectedGameTableId(), "table02");
            EXPECT_NE(std::find(events.begin(), events.end(), "load:MatchMaking"), events.end());
        } else {
            EXPECT_EQ(failedFee, 500);
            EXPECT_EQ(CurrentName(), "YesNoPopup") << "the coins popup replaces the unlock popup";
            EXPECT_TRUE(state->SelectedGameTableId().empty());
            // The coins popup has to go before the next round, which expects the unlock popup to
            // become the current window.
            ui::UIController::CloseCurrentDialog();
            Run(0.5);
        }
    }
}

} // namespace
