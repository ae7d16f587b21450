/*
 * Runs buying and equipping end to end through InventoryActions and a test server, then compares
 * the outcome with the server's record, the client's economy and the balance labels. A test signs
 * in first, which also installs the account's storage and fetches the profile, then builds the
 * actions around a loadout and lets Run pump the app until the task completes. The loadout is
 * shared with the actions object, so tests read from it what a reply changed. The yes/no prompt
 * and the equip event are static members of InventoryActions.
 */
#include "tests/net/rest/RestFixture.h"

#include "economy/cells/InventoryItemData.h"
#include "economy/currency/ui/CurrencyDisplayUI.h"
#include "foundation/models/PlayerLoadout.h"
#include "tests/economy/currency/ui/BalanceLabel.h"
#include "economy/inventory/InventoryActions.h"
#include "engine/tween/Tween.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Text.h"

namespace {

using namespace pool::testing;
using economy::InventoryActions;
using economy::InventoryItemData;
using Outcome = InventoryActions::Outcome;
using Qarn::Economy::Configuration;
using Qarn::Economy::Economy;
using Qarn::Economy::UI::CurrencyDisplayUI;

// The inventory's buy and equip roads against the stand-in server, with the two balance labels on screen.
class InventoryServerTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
        // Records the prompt as title and text and drops the callback, so no prompt is accepted
        // here.
        InventoryActions::showYesNo = [this](const std::string& title, const std::string& text, const std::string&,
                                             const std::string&, std::function<void()>) {
            prompts.push_back(title + " | " + text);
        };
        coinLabel = Label("COIN");
        cashLabel = Label("CASH");
    }
    void TearDown() override {
        // Tweens stop and the static event is emptied before the base fixture goes down; a
        // subscriber may refer to locals of a test that has ended.
        engine::Tweens::KillAll();
        InventoryActions::OnItemEquipped.Clear();
        RestFixture::TearDown();
    }
    CurrencyDisplayUI* Label(const char* id) { return economytest::MakeBalanceLabel(id); }
    // A sign-in as the app makes it: a new guest (or the account of a mobile number), the account's storage
    // installed, the profile fetched.
    std::string SignIn(const std::string& name, const std::string& mobile = "") {
        bool done = false;
        std::string id;
        auto signedIn = [&](const Api::Response<Api::UserDataModel>& r) {
            id = r.Body() && r.Body()->user ? r.Body()->user->id : "";
            done = true;
        };
        if (mobile.empty()) {
            Api::APIHandler::SignupAsGuest(name, signedIn);
        } else {
            // A mobile sign-in takes two requests: the first makes the server issue a code, the
            // second sends back the code read from the server. Without clearing done in between,
            // the second wait would end at once.
            Api::APIHandler::SigninByMobile(name, mobile, [&](const auto&) { done = true; });
            EXPECT_TRUE(RunUntil([&] { return done; }));
            done = false;
            Api::APIHandler::VerifySiginByMobile(Server().LatestOtp(mobile), signedIn);
        }
        EXPECT_TRUE(RunUntil([&] { return done; }));
        // Installed after the sign-in and before the profile request, so this account's storage is
        // in place when the profile arrives.
        Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        done = false;
        Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return id;
    }
    void SignOut() {
        bool out = false;
        // Subscribed before SignOut is called, so the event is not missed if it fires during the
        // call, and removed afterwards because the handler refers to a local.
        auto id = Auth::Authenticator::OnUserSignedOut.Subscribe([&] { out = true; });
        Auth::Authenticator::SignOut();
        EXPECT_TRUE(RunUntil([&] { return out; }));
        Auth::Authenticator::OnUserSignedOut.Unsubscribe(id);
    }
    // The server's own record of the player.
    nlohmann::json ServerStats(const std::string& id) {
        std::string body;
        Server().Http("GET", "/__test/users", "", &body);
        // An unknown id gives a JSON null, since operator[] adds a missing key, so a comparison
        // with it fails instead of throwing.
        return nlohmann::json::parse(body)["users"][id]["stats"];
    }
    InventoryItemData Item(const char* id, const char* type, const char* currency, int price,
                           std::vector<std::string> tags = {}) {
        InventoryItemData item;
        item.id = id;
        item.type = type;
        item.title = id;
        item.price = Economy::CreateCurrencyExchange(Configuration::Load().GetCurrency(std::string(currency)), price);
        item.tags = std::move(tags);
        return item;
    }
    // A task that does not finish in time fails the test and yields a default Result, so Result()
    // is not asked of an unfinished task.
    InventoryActions::Result Run(engine::Task<InventoryActions::Result> task) {
        EXPECT_TRUE(RunUntil([&] { return task.IsCompleted(); }));
        return task.IsCompleted() ? task.Result() : InventoryActions::Result{};
    }
    // What the labels show once their counts have run.
    std::string Shown(CurrencyDisplayUI* label) {
        // Passing true finishes running tweens at their end values, so the text is the final
        // balance and not a number in mid-count.
        engine::Tweens::KillAll(true);
        return label->amountText->GetText();
    }
    int Requests(const std::string& path) {
        int n = 0;
        for (auto& r : Server().Requests()) {
            n += r["path"] == "/v1/api" + path;
        }
        return n;
    }

    std::vector<std::string> prompts;
    CurrencyDisplayUI* coinLabel = nullptr;
    CurrencyDisplayUI* cashLabel = nullptr;
};

TEST_F(InventoryServerTest, BuyingWithCoinsAndCashCountsBothLabelsToTheServersBalance) {
    std::string id = SignIn("Ali");
    EXPECT_EQ(Shown(coinLabel), "5,000");
    EXPECT_EQ(Shown(cashLabel), "10");
    auto loadout = std::make_shared<economy::PlayerLoadout>();
    InventoryActions actions(loadout);
    // The rows run in order on one account, so the balances build on each other: 5000 - 1500 =
    // 3500 coins, 10 - 8 = 2 cash, 3500 - 300 = 3200 coins. A bought cue or frame moves on to
    // Equip, while a consumable stays at Buy and can be bought again.
    struct Case {
        InventoryItemData item;
        economy::ItemEquipeState state;
        int coin, cash;
        const char* coinText;
        const char* cashText;
    } cases[] = {
        {Item("INVENTORY_CUE_002", "Cue", "COIN", 1500), economy::ItemEquipeState::Equip, 3500, 10, "3,500", "10"},
        {Item("INVENTORY_FRAME_004", "Frame", "CASH", 8), economy::ItemEquipeState::Equip, 3500, 2, "3,500", "2"},
        {Item("INVENTORY_EMOTE_001", "Emote", "COIN", 300, {"CONSUMABLE"}), economy::ItemEquipeState::Buy, 3200, 2,
         "3,200", "2"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.item.id);
        auto r = Run(actions.Buy(c.item));
        EXPECT_EQ(r.outcome, Outcome::Bought);
        EXPECT_EQ(r.state, c.state);
        EXPECT_FALSE(actions.InFlight());
        EXPECT_EQ(ServerStats(id)["coin"], c.coin);
        EXPECT_EQ(ServerStats(id)["cash"], c.cash);
        EXPECT_EQ(Economy::GetCurrencyBalance("COIN")->Balance, c.coin);
        EXPECT_EQ(Shown(coinLabel), c.coinText);
        EXPECT_EQ(Shown(cashLabel), c.cashText);
    }
    // One purchase of the emote brings 10 uses.
    EXPECT_EQ(loadout->GetConsumableAmount(&cases[2].item), 10);
    // Every reply lists all owned items; the page's loadout keeps each once.
    int cues = 0;
    // The cue is bought first, so appending all three replies would count it 3 times.
    for (const auto& e : loadout->equipables) {
        cues += e.key == "INVENTORY_CUE_002";
    }
    EXPECT_EQ(cues, 1);
}

TEST_F(InventoryServerTest, EquipReachesTheAppWideLoadoutAndAnAlreadyEquippedAnswerCountsAsEquipped) {
    SignIn("Sara");
    auto loadout = std::make_shared<economy::PlayerLoadout>();
    InventoryActions actions(loadout);
    auto cue = Item("INVENTORY_CUE_002", "Cue", "COIN", 1500);
    ASSERT_EQ(Run(actions.Buy(cue)).outcome, Outcome::Bought);
    std::vector<std::string> equipped;
    InventoryActions::OnItemEquipped.Subscribe(
        [&](const std::string& type, const std::string& item) { equipped.push_back(type + " " + item); });

    auto r = Run(actions.Equip(cue));
    EXPECT_EQ(r.outcome, Outcome::Equipped);
    EXPECT_EQ(r.state, economy::ItemEquipeState::Equipped);
    auto& app = Kavo::EventManager::Simulation::SingletonRegister<app::AppState>::instance();
    std::string appCue;
    for (const auto& e : app->Loadout()->loadout) {
        // Appending instead of assigning exposes a second equipped cue: two entries would give a
        // joined key that fails the comparison.
        appCue += e.itemCategoryKey == "INVENTORY_CUE" ? e.key : "";
    }
    EXPECT_EQ(appCue, "INVENTORY_CUE_002"); // the next match's cue, without waiting for a user record

    // A page that still holds the old flags asks again; the server says it is equipped already.
    auto stale = std::make_shared<economy::PlayerLoadout>();
    Api::UserEquippable owned;
    owned.key = "INVENTORY_CUE_002";
    owned.itemCategoryKey = "INVENTORY_CUE";
    owned.itemKey = "INVENTORY_CUE_002";
    // The copy keeps the category, so both cues compete for one slot, and the old one holds it
    // through its equipped flag until the second Equip.
    Api::UserEquippable old = owned;
    old.key = old.itemKey = "INVENTORY_CUE_001";
    old.isEquipped = true;
    stale->equipables = {old, owned};
    stale->RebuildLoadout();
    InventoryActions again(stale);
    r = Run(again.Equip(cue));
    EXPECT_EQ(r.outcome, Outcome::AlreadyEquipped);
    EXPECT_EQ(r.state, economy::ItemEquipeState::Equipped);
    EXPECT_TRUE(stale->IsEquipped(&cue));
    EXPECT_EQ(stale->loadout.size(), 1u);
    // An already-equipped answer raises the event like a fresh one, hence two equal entries.
    EXPECT_EQ(equipped, (std::vector<std::string>{"Cue INVENTORY_CUE_002", "Cue INVENTORY_CUE_002"}));
    EXPECT_EQ(Requests("/app/game/equip/INVENTORY_CUE_002"), 2);
}

TEST_F(InventoryServerTest, NotEnoughCoinsPromptsTheShopAndEachAccountShowsItsOwnBalance) {
    // Uses a mobile number so the test can come back to this account later; a guest sign-in makes
    // a new one.
    std::string first = SignIn("Ali", "09120000001");
    auto loadout = std::make_shared<economy::PlayerLoadout>();
    InventoryActions actions(loadout);
    // 1500 + 800 + 9 x 300 spends the 5000 coins of a new player exactly.
    auto cue = Item("INVENTORY_CUE_002", "Cue", "COIN", 1500);
    auto avatar = Item("INVENTORY_AVATAR_002", "Avatar", "COIN", 800);
    // The purchases stop the test on failure, because the zero balance below depends on all eleven
    // of them.
    ASSERT_EQ(Run(actions.Buy(cue)).outcome, Outcome::Bought);
    ASSERT_EQ(Run(actions.Buy(avatar)).outcome, Outcome::Bought);
    auto emote = Item("INVENTORY_EMOTE_001", "Emote", "COIN", 300, {"CONSUMABLE"});
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(Run(actions.Buy(emote)).outcome, Outcome::Bought);
    }
    EXPECT_EQ(ServerStats(first)["coin"], 0);
    EXPECT_EQ(Shown(coinLabel), "0");
    const int sent = Requests("/app/game/buy-item/INVENTORY_EMOTE_001");
    // 0 coins against a price of 300 is refused on the client, which asks about the shop instead.
    // The prompts are compared as a whole list, so the eleven paid purchases must not have
    // prompted.
    EXPECT_EQ(Run(actions.Buy(emote)).outcome, Outcome::NotEnough);
    EXPECT_EQ(Requests("/app/game/buy-item/INVENTORY_EMOTE_001"), sent); // never reached the server
    EXPECT_EQ(prompts, std::vector<std::string>{"اعتبار کافی نیست | برای خرید INVENTORY_EMOTE_001 به 300 سکه نیاز "
                                                "دارید. برای خرید سکه به فروشگاه بروید؟"});

    SignOut();
    SignIn("Babak");
    // The label objects are the same throughout, so they have to follow whichever account is
    // signed in.
    EXPECT_EQ(Shown(coinLabel), "5,000");
    EXPECT_EQ(Shown(cashLabel), "10");
    SignOut();
    EXPECT_EQ(SignIn("Ali", "09120000001"), first);
    EXPECT_EQ(Shown(coinLabel), "0"); // not the previous account's coins
    EXPECT_EQ(Economy::GetCurrencyBalance("COIN")->Balance, 0);
}

} // namespace
