/*
 * Follows renames and sign-out from a button press through the popups to the server and back.
 * After each step the tests compare up to three places that can disagree: the server's record, the
 * local data and balance, and the open page. The helpers wait for each popup and for the page to
 * return on top, so a test reads as the sequence a player goes through. A paid rename is also
 * checked through the currency event, whose reports collect in `payments`.
 */
#include "ProfileServerFixture.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/storage/LocalDBUser.h"
#include "lobby/profile/ProfileData.h"
#include "lobby/profile/ProfileDialog.h"
#include "lobby/profile/ProfileView.h"
#include "lobby/profile/SignoutButton.h"
#include "net/auth/Authenticator.h"

namespace {

using namespace profiletest;
using Qarn::Economy::Economy;
using Popup = ui::Example::YesNoPopup;

class ProfileServerTest : public ProfileServerFixture {
protected:
    void SetUp() override {
        ProfileServerFixture::SetUp();
        lobby::RegisterProfilePage();
        paid =
            lobby::ProfileDialog::OnNameChangedWithCurrency.Subscribe([this](const std::string& currency, float price) {
                // Kept as "COIN 1000", with the price cut to a whole number, so one comparison
                // covers the currency, the amount and the number of payments.
                payments.push_back(currency + " " + std::to_string(int(price)));
            });
    }
    void Open() {
        ui::UIController::ShowDialogAsync("Profile", ui::UIShowType::OVER_CURRENT);
        // The dialog is shown asynchronously, so the page exists only once it has come out on top.
        page = WaitForTop<lobby::ProfileDialog>();
        ASSERT_TRUE(page);
    }
    long Coins() {
        auto b = Economy::GetCurrencyBalance("COIN");
        // A missing balance gives -1, which cannot be mistaken for a player with no coins.
        return b ? static_cast<long>(b->Balance) : -1;
    }
    // Types `name` into the name popup and saves; waits for the change to come back.
    void EnterName(const std::string& name) {
        auto* popup = WaitForTop<ui::Example::GetNamePopup>();
        ASSERT_TRUE(popup);
        EXPECT_EQ(Texts(popup), "تغییر نام | نام جدید خود را وارد کنید:");
        popup->nameInput->SetText(name);
        popup->SaveButtonClicked();
        // The start of the request is awaited before its end. Waiting only for ChangingName to be
        // false could succeed before the change had begun, and the test would read old values.
        ASSERT_TRUE(RunUntil([&] { return page->ChangingName(); }));
        ASSERT_TRUE(RunUntil([&] { return !page->ChangingName(); }));
    }
    void CloseOk(const std::string& expected) {
        auto* ok = WaitForTop<ui::Example::OkPopup>();
        ASSERT_TRUE(ok);
        EXPECT_EQ(Texts(ok), expected);
        ok->OkButtonClicked();
        // The popup needs time to close; a press on the page is only meaningful once the page is
        // the current window again.
        ASSERT_TRUE(RunUntil([&] { return ui::UIController::CurrentWindow() == page; }));
    }
    lobby::ProfileDialog* page = nullptr;
    engine::HandlerId paid = 0;
    std::vector<std::string> payments;
};

TEST_F(ProfileServerTest, TheFirstRenameIsFreeTheNextCostsAThousandCoinsAfterTheCostPopup) {
    const std::string id = SignIn("Arya");
    // The amount a new guest starts with here; the sums below count down from it.
    EXPECT_EQ(Coins(), 5000);
    Open();
    EXPECT_EQ(page->view->editNamePriceLabel->GetText(), "رایگان");
    EXPECT_EQ(page->view->userStatusText->GetText(), "وضعیت ورود : ورود به عنوان مهمان");

    page->view->editNameButton->Press();
    EnterName("Darya");
    ASSERT_TRUE(WaitForTop<ui::Example::OkPopup>());
    // The reply's identity, read while its popup is up: once the page shows again it loads the stored one anew.
    EXPECT_EQ(page->view->playerIdText->GetText(), "User ID : " + ServerUser(id)["user"]["username"].get<std::string>())
        << "after a change: the username";
    CloseOk("موفق | نام شما با موفقیت تغییر کرد.");
    EXPECT_EQ(ServerUser(id)["user"]["name"], "Darya");
    EXPECT_EQ(ServerUser(id)["stats"]["coin"], 5000) << "the first change is free";
    EXPECT_EQ(Coins(), 5000);
    EXPECT_EQ(page->view->playerNameInput->GetText(), "Darya");
    // Having used the free change, the player now sees the price of 1000, with its digit groups
    // swapped for right-to-left text.
    EXPECT_EQ(page->view->editNamePriceLabel->GetText(), "000,1");
    EXPECT_TRUE(payments.empty());

    // The same button now leads to the cost popup first, and the name popup opens only after Yes.
    page->view->editNameButton->Press();
    auto* cost = WaitForTop<Popup>();
    ASSERT_TRUE(cost);
    EXPECT_EQ(Texts(cost), "تغییر نام | تغییر نام 1000 سکه هزینه دارد. ادامه میدهید؟");
    cost->YesButtonClicked();
    EnterName("Kian");
    CloseOk("موفق | نام شما با موفقیت تغییر کرد.");
    // 5000 less the price of 1000, checked on the server first and then in the local balance.
    EXPECT_EQ(ServerUser(id)["stats"]["coin"], 4000);
    EXPECT_EQ(Coins(), 4000) << "the balance follows the reply";
    EXPECT_EQ(ServerUser(id)["user"]["name"], "Kian");
    // A single entry, although there were two renames: the free one must not report a payment.
    EXPECT_EQ(payments, (std::vector<std::string>{"COIN 1000"}));
}

TEST_F(ProfileServerTest, AChangeCutShortByClosingThePageShowsNothingYetTheReplyIsStored) {
    const std::string id = SignIn("Arya");
    Open();
    page->view->editNameButton->Press();
    auto* popup = WaitForTop<ui::Example::GetNamePopup>();
    ASSERT_TRUE(popup);
    popup->nameInput->SetText("Darya");
    popup->SaveButtonClicked();
    // Makes sure that the request is under way before the page is closed; closing earlier would
    // test a change that never started.
    ASSERT_TRUE(RunUntil([&] { return page->ChangingName(); }));
    page->GetGameObject()->SetActive(false); // the page goes away while the request is out
    // The server has the new name before the client has handled the reply. The second wait
    // therefore looks at the local profile, which shows that the reply was stored without the
    // page.
    ASSERT_TRUE(RunUntil([&] { return ServerUser(id)["user"]["name"] == "Darya"; }));
    ASSERT_TRUE(RunUntil([] {
        auto p = foundation::LocalDB::Queries::User::GetProfile();
        return p && p->name == "Darya";
    }));
    // The absence of a popup cannot be waited for, so half a second is given in which a late one
    // would appear.
    RunFor(0.5);
    EXPECT_FALSE(dynamic_cast<ui::Example::OkPopup*>(ui::UIController::CurrentWindow())) << "no popup for it";
}

TEST_F(ProfileServerTest, NamesThatAreShortBlankOrUnchangedSendNothing) {
    SignIn("Arya");
    Open();
    // Drops the requests made by sign-in and by opening the page, so the count at the end covers
    // the rename attempts alone.
    Server().Reset();
    struct Case {
        const char* typed;
        bool invalidPopup;
    };
    // Only "ab", at 2 characters under the minimum of 3, gets the popup. Three spaces are long
    // enough by count but are treated as blank, and like the empty and the unchanged name they
    // just close the popup.
    for (const Case& c : {Case{"ab", true}, Case{"   ", false}, Case{"", false}, Case{"Arya", false}}) {
        page->view->editNameButton->Press();
        auto* popup = WaitForTop<ui::Example::GetNamePopup>();
        ASSERT_TRUE(popup);
        popup->nameInput->SetText(c.typed);
        popup->SaveButtonClicked();
        if (c.invalidPopup) {
            CloseOk("نام نامعتبر | نام باید حداقل ۳ کاراکتر باشد.");
        } else {
            ASSERT_TRUE(RunUntil([&] { return ui::UIController::CurrentWindow() == page; })) << c.typed;
        }
        RunFor(0.6); // past the buttons' shared click cool-down
        EXPECT_FALSE(page->ChangingName()) << c.typed;
    }
    EXPECT_EQ(Server().Requests().size(), 0u);
}

TEST_F(ProfileServerTest, ShortOfCoinsTheVipPopupOffersTheVipPageAndARefusedChangeShowsTheServersError) {
    const std::string id = SignIn("Arya");
    // One change used removes the free rename, and 400 coins are short of the 1000 it costs, so
    // the page must offer VIP instead of the cost popup.
    SetOnServer(id, {{"stats", {{"userNameChangeCount", 1}, {"coin", 400}}}});
    Refresh();
    EXPECT_EQ(Coins(), 400);
    Open();
    page->view->editNameButton->Press();
    auto* vip = WaitForTop<Popup>();
    ASSERT_TRUE(vip);
    EXPECT_EQ(Texts(vip),
              "اعتبار کافی نیست | برای تغییر نام به 1000 سکه نیاز دارید. کاربران VIP میتوانند نام خود را به "
              "صورت نامحدود تغییر دهند. آیا میخواهید VIP شوید؟");
    // Yes asks for the VIP page by name. Its failure to load must leave the player on the profile,
    // which the wait for `page` below checks.
    vip->YesButtonClicked();
    // The VIP page is another area's; asked for by name, it is missing here and says so.
    EXPECT_TRUE(RunUntil([&] { return log->Contains("VIPOffer"); }));
    ASSERT_TRUE(RunUntil([&] { return ui::UIController::CurrentWindow() == page; }));

    // The local balance only picks the popup: with coins enough here, the server still refuses.
    SetOnServer(id, {{"stats", {{"coin", 5000}}}});
    // Brings 5000 into the local balance. The write after it lowers the server to 10 with no
    // refresh, so the page believes in 5000 coins and shows the cost popup while the server has
    // too few.
    Refresh();
    SetOnServer(id, {{"stats", {{"coin", 10}}}});
    RunFor(0.6);
    page->view->editNameButton->Press();
    auto* cost = WaitForTop<Popup>();
    ASSERT_TRUE(cost);
    cost->YesButtonClicked();
    EnterName("Kian");
    // A shortage of coins has the error popup's own title.
    CloseOk("اعتبار کافی نیست | سکه کافی نیست.");
    // A refusal leaves the old name on the page and reports no payment.
    EXPECT_EQ(page->view->playerNameInput->GetText(), "Arya");
    EXPECT_TRUE(payments.empty());
}

} // namespace

namespace {

TEST_F(ProfileServerTest, SignOutAsksFirstAndAFailedSignOutGivesTheButtonBack) {
    bool sent = false;
    // Signing in by mobile takes two requests: the first makes the server issue a code, the second
    // sends that code back. Each has its own flag, as the code can be read only after the first
    // has been answered.
    Api::APIHandler::SigninByMobile("Arya", "09120000077", [&](const auto&) { sent = true; });
    ASSERT_TRUE(RunUntil([&] { return sent; }));
    bool in = false;
    Api::APIHandler::VerifySiginByMobile(Server().LatestOtp("09120000077"), [&](const auto&) { in = true; });
    ASSERT_TRUE(RunUntil([&] { return in; }));
    // Stores the profile of the mobile player before the page opens; the page chooses between the
    // add-mobile and sign-out buttons by it.
    Refresh();
    Open();
    EXPECT_FALSE(page->view->addMobileButton->ActiveSelf());
    ASSERT_TRUE(page->view->signoutButton->ActiveSelf());
    auto* button = page->view->signoutButton->GetComponent<lobby::SignoutButton>();
    ASSERT_TRUE(button);
    int signedOut = 0;
    // The handler refers to the local counter, so the subscription is scoped and, being declared
    // later, ends before the counter does.
    engine::ScopedSubscription out(
        Tavrin::Network::Auth::Authenticator::OnUserSignedOut,
        Tavrin::Network::Auth::Authenticator::OnUserSignedOut.Subscribe([&] { ++signedOut; }));

    // The reply has HTTP status 200 and fails only in its body, so the client has to look past the
    // transport status. It is used once, which leaves the second attempt to the server's normal
    // answer.
    Server().Script(
        {{"method", "DELETE"},
         {"path", "/v1/api/app/auth"},
         {"times", 1},
         {"status", 200},
         {"body",
          {{"date", ""}, {"code", 2}, {"status", "FAILED"}, {"message", ""}, {"error", nlohmann::json::array()}}}});
    // Used for both attempts. The button has to be off as soon as Yes is pressed, before any
    // reply, so that a second sign-out cannot be started meanwhile.
    auto confirm = [&] {
        button->OnButtonClicked();
        auto* ask = WaitForTop<Popup>();
        ASSERT_TRUE(ask);
        EXPECT_EQ(Texts(ask), "خروج از حساب | آیا مطمئن هستید که میخواهید از حساب خود خارج شوید؟");
        ask->YesButtonClicked();
        EXPECT_FALSE(button->Button()->Interactable());
    };
    confirm();
    CloseOk("خروج | خروج ناموفق بود. لطفاً دوباره تلاش کنید.");
    // After the failure the button works again and no sign-out has been announced, so the player
    // can simply retry.
    EXPECT_TRUE(button->Button()->Interactable());
    EXPECT_EQ(signedOut, 0);

    confirm();
    ASSERT_TRUE(RunUntil([&] { return signedOut == 1; }));
    EXPECT_FALSE(button->Button()->Interactable()) << "stays off once signed out";
}

} // namespace
