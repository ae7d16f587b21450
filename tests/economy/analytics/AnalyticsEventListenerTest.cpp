/*
 * Checks how AnalyticsEventListener turns game events into analytics reports. Tests raise the
 * game's static events or call the listener's handlers directly. The listener reports through the
 * analytics sink, and the recorded JSON and the log are compared with what is expected. Most of
 * the mapping sits in one table of cases that share a single listener, with the records cleared
 * between them. The other tests cover what outlasts a single event: sign-ups remembered in
 * preferences, the single instance, and event sources that survive it.
 */
#include "economy/analytics/AnalyticsEventListener.h"

#include "foundation/storage/LocalDBSettings.h"
#include "foundation/ui/UIController.h"
#include "foundation/ui/UserInterface.h"
#include "match/view/PoolGameView.h"
#include "net/api/APIListener.h"
#include "tests/economy/analytics/AnalyticsTestEnv.h"

#include <functional>

namespace economy::testing {
namespace {

namespace Api = Tavrin::Network::Api;
using Zolt::UI::Controller::UIShowType;

// Builds the account record that the sign-in events carry. The user and stats parts are optional,
// so each is emplaced before its fields are set. The match count is what separates a new account
// from a returning one in these tests.
Api::UserDataModel Account(const std::string& id, const std::string& mobile, int matches, int coin, int cash) {
    Api::UserDataModel record;
    record.user.emplace();
    record.user->id = id;
    record.user->mobile = mobile;
    record.stats.emplace();
    record.stats->matchTotalCount = matches;
    record.stats->coin = coin;
    record.stats->cash = cash;
    return record;
}

class AnalyticsEventListenerTest : public AnalyticsTest {
protected:
    // The table settings are stored so that fees and prizes can be found by table key: TABLE_A
    // costs 100 and pays 190, while TABLE_FREE is given neither. A key outside these two, such as
    // NOPE, stands for an unknown table.
    void SetUp() override {
        AnalyticsTest::SetUp();
        Api::TableItem paid;
        paid.key = "TABLE_A";
        paid.entryFee = 100;
        paid.winnerPrize = 190;
        Api::TableItem free;
        free.key = "TABLE_FREE";
        foundation::LocalDB::Queries::Settings::UpdateTableSettings(std::vector<Api::TableItem>{paid, free});
        listener = AnalyticsEventListener::EnsureCreated();
        ASSERT_NE(listener, nullptr);
    }
    void TearDown() override {
        // A test may have destroyed the listener and set the pointer to null. Otherwise it goes
        // before the base fixture is taken down.
        if (listener) {
            engine::Object::Destroy(listener->GetGameObject());
        }
        AnalyticsTest::TearDown();
    }

    // Raises the dialog-open event by hand, with a page that exists only for the length of the
    // call. Name and show type are set first because the listener decides from them whether this
    // is a screen visit.
    void OpenPage(const std::string& name, UIShowType type) {
        auto* page = engine::GameObject::Create(name)->AddComponent<Zolt::UI::Controller::UserInterface>();
        page->SetPageName(name);
        page->SetShowType(type);
        Zolt::UI::Controller::UIController::onDialogOpen.Raise(page);
        engine::Object::Destroy(page->GetGameObject());
    }

    AnalyticsEventListener* listener = nullptr;
};

// One row of the table: an action, the exact reports it must cause and, if given, a piece of the
// log line it must write.
struct Case {
    const char* name;
    std::function<void(AnalyticsEventListener&)> raise;
    // The whole list is compared, so an empty one means that nothing may be sent.
    std::vector<std::string> reports; // what the SDK receives, in order
    // Null means the log is not checked for this case.
    const char* logged = nullptr;     // a line fragment the handler writes
};

TEST_F(AnalyticsEventListenerTest, EachGameEventBecomesItsReports) {
    // These strings and the two accounts below are captured by reference or passed by address in
    // the cases, so they have to outlive the loop that runs them.
    const std::string won = "Won", lost = "Lost";
    // With no matches played this account counts as new: one sign-up report, then one report for
    // its 1000 coins and one for its 5 cash. The veteran's 12 matches make the mobile sign-in
    // below report nothing.
    const Api::UserDataModel guest = Account("g-1", "", 0, 1000, 5);
    const Api::UserDataModel veteran = Account("m-1", "09120000000", 12, 4000, 0);
    // Amounts of zero send no resource report: the free table reports only the match start, a free
    // name change sends nothing, and 300 coins with 0 cash give one report. Starting on TABLE_A is
    // a sink of 100 and winning there a source of 190. An emote's report names the pack itself as
    // the currency, even though COIN is passed in, while a sentence's report keeps COIN.
    const Case cases[] = {
        {"screen visit is logged, not sent",
         [&](auto&) { OpenPage("Shop", UIShowType::STACK); },
         {},
         "[Analytics] Screen Visit — Shop"},
        {"tutorial step",
         [](auto& l) { l.OnTutorialStepCompleted(hud::TutorialStep::Shot2_Cut30, 3); },
         {R"({"kind":"progression","status":"complete","parts":["Tutorial","Step02"],"score":3})"},
         "[Analytics] Tutorial step 2 completed (tries=3)"},
        {"tutorial step 5 only logs",
         [](auto& l) { l.OnTutorialStepCompleted(hud::TutorialStep::Shot5_Distance, 2); },
         {},
         "[Analytics] Tutorial step 0 completed (tries=2)"},
        {"tutorial completion",
         [](auto& l) { l.OnTutorialStepCompleted(hud::TutorialStep::Complete, 7); },
         {R"({"kind":"progression","status":"complete","parts":["Tutorial"],"score":7})"}},
        {"match start on a paid table",
         [](auto&) { match::PoolGameView::OnMatchStarted.Raise("TABLE_A", "Bot"); },
         {R"({"kind":"progression","status":"start","parts":["Match","TABLE_A","Bot"]})",
          R"({"kind":"resource","flow":"sink","currency":"COIN","amount":100,"itemType":"MATCH_TABLE","itemId":"TABLE_A"})"},
         "[Analytics] MatchEntryFee (Sink) — table=TABLE_A, currency=Coin, amount=100"},
        {"match start on a free table",
         [](auto&) { match::PoolGameView::OnMatchStarted.Raise("TABLE_FREE", "Player"); },
         {R"({"kind":"progression","status":"start","parts":["Match","TABLE_FREE","Player"]})"}},
        {"match start on an unknown table",
         [](auto&) { match::PoolGameView::OnMatchStarted.Raise("NOPE", "Bot"); },
         {R"({"kind":"progression","status":"start","parts":["Match","NOPE","Bot"]})"}},
        {"match won",
         [&](auto&) { match::PoolGameView::OnMatchFinished.Raise(true, won, "TABLE_A", "Player"); },
         {R"({"kind":"progression","status":"complete","parts":["Match","TABLE_A","Won"]})",
          R"({"kind":"resource","flow":"source","currency":"COIN","amount":190,"itemType":"MATCH_TABLE","itemId":"TABLE_A"})"},
         "[Analytics] Match Finish — status=Complete, table=TABLE_A, opponent=Player, endCause=Won"},
        {"match lost: no prize",
         [&](auto&) { match::PoolGameView::OnMatchFinished.Raise(false, lost, "TABLE_A", "Bot"); },
         {R"({"kind":"progression","status":"fail","parts":["Match","TABLE_A","Lost"]})"}},
        {"matchmaking start",
         [](auto& l) { l.OnMatchmakingStarted("TABLE_A"); },
         {R"({"kind":"progression","status":"start","parts":["MatchMaking","TABLE_A"]})"}},
        {"opponent found",
         [](auto& l) { l.OnOpponentFound(true, "TABLE_A"); },
         {R"({"kind":"progression","status":"complete","parts":["MatchMaking","TABLE_A","Bot"]})"}},
        {"matchmaking failed",
         [](auto& l) { l.OnMatchmakingFailed("TABLE_A", "UserBusy"); },
         {R"({"kind":"progression","status":"fail","parts":["MatchMaking","TABLE_A","UserBusy"]})"}},
        {"matchmaking canceled is no start",
         [](auto& l) { l.OnMatchmakingCanceled("TABLE_A"); },
         {R"({"kind":"progression","status":"fail","parts":["MatchMaking","TABLE_A"]})"},
         "[Analytics] MatchMaking Skip (canceled) — table=TABLE_A"},
        {"emote sent uses the pack's consumable",
         [](auto& l) { l.OnInteractionSent(false, "INVENTORY_EMOTE_001", "COIN", true); },
         {R"({"kind":"resource","flow":"sink","currency":"INVENTORY_EMOTE_001","amount":1,"itemType":"INVENTORY_EMOTE","itemId":"INVENTORY_EMOTE_001"})"}},
        {"refused emote uses nothing",
         [](auto& l) { l.OnInteractionSent(false, "INVENTORY_EMOTE_001", "COIN", false); },
         {}},
        {"sentence sent",
         [](auto& l) { l.OnInteractionSent(true, "INVENTORY_SENTENCE_002", "COIN", true); },
         {R"({"kind":"resource","flow":"sink","currency":"COIN","amount":1,"itemType":"INVENTORY_SENTENCE","itemId":"INVENTORY_SENTENCE_002"})"},
         "[Analytics] Sentence Used (Sink) — pack=INVENTORY_SENTENCE_002, currency=COIN"},
        {"shop opened", [](auto& l) { l.OnShopOpened(); }, {R"({"kind":"design","name":"Shop:Enter"})"}},
        {"cue bought",
         [](auto& l) { l.OnInventoryItemPurchased("Cue", "INVENTORY_CUE_003", "CASH", 25); },
         {R"({"kind":"resource","flow":"sink","currency":"CASH","amount":25,"itemType":"INVENTORY_CUE","itemId":"INVENTORY_CUE_003"})"}},
        {"unknown item kind only logs",
         [](auto& l) { l.OnInventoryItemPurchased("Table", "T1", "COIN", 10); },
         {},
         "[Analytics] Inventory Item Purchased (Sink) — type=Table, item=T1, currency=COIN, amount=10"},
        {"item equipped",
         [](auto& l) { l.OnItemEquipped("Frame", "INVENTORY_FRAME_004"); },
         {R"({"kind":"design","name":"Equip:Frame:INVENTORY_FRAME_004"})"}},
        {"paid name change",
         [](auto& l) { l.OnNameChangedWithCurrency("COIN", 200); },
         {R"({"kind":"resource","flow":"sink","currency":"COIN","amount":200,"itemType":"PROFILE_CHANGENAME","itemId":"NameChange"})"}},
        {"free name change", [](auto& l) { l.OnNameChangedWithCurrency("COIN", 0); }, {}},
        {"reward claimed",
         [](auto& l) { l.OnRewardClaimed(500, 20); },
         {R"({"kind":"resource","flow":"source","currency":"COIN","amount":500,"itemType":"CLAIM_REWARD","itemId":"ClaimedReward"})",
          R"({"kind":"resource","flow":"source","currency":"CASH","amount":20,"itemType":"CLAIM_REWARD","itemId":"ClaimedReward"})"}},
        {"free coins",
         [](auto& l) { l.OnFreeCoinReceived("video_1", 300, 0); },
         {R"({"kind":"resource","flow":"source","currency":"COIN","amount":300,"itemType":"FREE_COIN","itemId":"video_1"})"}},
        {"guest sign-up",
         [&](auto&) { Api::APIListener::OnSignupAsGuest.Raise(&guest); },
         {R"({"kind":"design","name":"Signup:Guest"})",
          R"({"kind":"resource","flow":"source","currency":"COIN","amount":1000,"itemType":"INITIAL_CURRENCY","itemId":"SignupBonus"})",
          R"({"kind":"resource","flow":"source","currency":"CASH","amount":5,"itemType":"INITIAL_CURRENCY","itemId":"SignupBonus"})"},
         "[Analytics] Signup Bonus (Source) — coin=1000, cash=5"},
        {"returning player's mobile sign-in",
         [&](auto&) { Api::APIListener::OnVerifySigninByMobile.Raise(&veteran); },
         {},
         "[Analytics] Signup Bonus skipped — returning user signing in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one SDK record and one log, so both are emptied to keep an earlier case
        // from satisfying or breaking this one.
        sdk->Clear();
        log.Clear();
        // The listener is handed to each case, but those that raise a static event ignore it and
        // so also prove that it is subscribed.
        c.raise(*listener);
        EXPECT_EQ(Reports(), Js(c.reports));
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

TEST_F(AnalyticsEventListenerTest, PopupsAndReturnsToAPreviousPageAreNoScreenVisits) {
    // This popup has the same show type as the Shop page that does count as a visit in the table
    // of cases, so the type alone cannot rule it out.
    OpenPage("OkPopup", UIShowType::STACK);
    OpenPage("YesNoPopup", UIShowType::OVER_CURRENT);
    // An ordinary page name this time: here it is the show type, a return to an earlier page, that
    // keeps it from counting.
    OpenPage("Inventory", UIShowType::SHOW_PREVIOUS);
    EXPECT_FALSE(log.Contains("Screen Visit"));
    EXPECT_FALSE(log.Contains("SetScreenVisit"));
}

TEST_F(AnalyticsEventListenerTest, AMobileAccountIsSignedUpOnceHoweverOftenItSignsInBeforeItsFirstMatch) {
    // No matches played, so each sign-in on its own looks like a new account. Only the memory of
    // the first one stops the second from being reported.
    const Api::UserDataModel mobile = Account("m-2", "09121111111", 0, 1000, 0);
    Api::APIListener::OnVerifySigninByMobile.Raise(&mobile);
    // The repeat must add nothing. The two reports expected below belong to the first sign-in: the
    // sign-up and its 1000 coins, with no cash report because cash is 0.
    Api::APIListener::OnVerifySigninByMobile.Raise(&mobile);
    EXPECT_EQ(
        Reports(),
        Js({R"({"kind":"design","name":"Signup:Mobile"})",
            R"({"kind":"resource","flow":"source","currency":"COIN","amount":1000,"itemType":"INITIAL_CURRENCY","itemId":"SignupBonus"})"}));

    // Remembered in the stored preferences: a later launch does not report it again.
    engine::Prefs::UseFile(data.Path() / "prefs.json");
    // The reports of the first launch are dropped, so the empty list below speaks only for the
    // sign-in after the preferences file is opened again.
    sdk->Clear();
    Api::APIListener::OnVerifySigninByMobile.Raise(&mobile);
    EXPECT_TRUE(Reports().empty());

    // Another account still signs up.
    const Api::UserDataModel other = Account("m-3", "09122222222", 0, 0, 0);
    // The memory is kept per account, so a different id is reported. With 0 coins and 0 cash no
    // bonus follows, only the sign-up itself.
    Api::APIListener::OnVerifySigninByMobile.Raise(&other);
    EXPECT_EQ(Reports(), Js({R"({"kind":"design","name":"Signup:Mobile"})"}));
}

TEST_F(AnalyticsEventListenerTest, OneInstanceFollowsTheEventsAndPageSourcesUntilItIsDestroyed) {
    // Static because an added source stays registered after a listener is destroyed, so the event
    // it refers to must not end with this test.
    static engine::Event<const std::string&> pageEvent; // stands for a page's own static event
    // The listener already exists here, so the source has to be bound to it at once and not just
    // kept for the next instance.
    AnalyticsEventListener::AddSource(
        AnalyticsEventListener::Follow(pageEvent, &AnalyticsEventListener::OnMatchmakingStarted));
    // A second component is refused: it destroys itself and leaves the first as the instance.
    auto* second = engine::GameObject::Create("second")->AddComponent<AnalyticsEventListener>();
    EXPECT_EQ(AnalyticsEventListener::Instance(), listener);
    EXPECT_TRUE(second->IsDestroyed());

    pageEvent.Raise("TABLE_A");
    match::PoolGameView::OnMatchStarted.Raise("TABLE_FREE", "Bot");
    // Two events were raised, one from the added source and one from the match view. The free
    // table has no entry fee, so its match start is a single report.
    EXPECT_EQ(Reports().size(), 2u) << "one report each, not one per listener";

    engine::Object::Destroy(listener->GetGameObject());
    // Set to null so that TearDown does not reach for the destroyed listener if a later check ends
    // the test early.
    listener = nullptr;
    sdk->Clear();
    pageEvent.Raise("TABLE_A");
    match::PoolGameView::OnMatchStarted.Raise("TABLE_FREE", "Bot");
    EXPECT_TRUE(Reports().empty());
    // The destroyed listener must also take its handler off the page's event, not merely stay
    // silent when the event is raised.
    EXPECT_EQ(pageEvent.Count(), 0u);

    // With the old instance gone this creates a new one, and storing it in the field lets TearDown
    // destroy it. No source is added again, so the report below depends on the one registered at
    // the start.
    listener = AnalyticsEventListener::EnsureCreated();
    pageEvent.Raise("TABLE_A");
    EXPECT_EQ(Reports().size(), 1u) << "a new instance binds the sources added before it";
}

} // namespace
} // namespace economy::testing
