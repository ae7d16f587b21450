/*
 * Runs the table page through real requests to a test server, so levels, coins and the table list
 * reach it by the same path as in the app. A test signs in first, which stores the settings and
 * gives the user id that SetStats needs, then opens the page and waits for a visible result.
 * Waiting is done by running frames until a condition holds, followed by a short extra run to
 * catch a popup or page load that should not come. Page loads are collected by a subscription, and
 * the router is examined to see whether the lobby was reloaded.
 */
#include "tests/net/rest/RestFixture.h"

#include "app/routing/AppRouter.h"
#include "app/routing/RoutePlanExecutor.h"
#include "economy/offers/OfferTriggerEngine.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/input/Input.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/SdlSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/okpopup/OkPopup.h"
#include "foundation/state/RouteContext.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/scroll/ScrollSnap.h"
#include "lobby/gametable/GameTableItem.h"
#include "lobby/gametable/GameTablesDialog.h"

#include <fstream>
#include <functional>

namespace {

using namespace pool::testing;
using lobby::GameTableItem;
using lobby::GameTablesDialog;
namespace ui = Zolt::UI::Controller;
using Registry = Kavo::EventManager::Simulation;
using UserQ = foundation::LocalDB::Queries::User;

// The table page against the stand-in server: tables, levels and balances as the server holds them.
class GameTableServerTest : public RestFixture {
protected:
    void SetUp() override {
        RestFixture::SetUp();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::Input::Reset();
        engine::Input::SetPollSdl(false);
        engine::EventSystem::Reset();
        renderer = std::make_unique<engine::OffscreenRenderer>(640, 360);
        frame = std::make_unique<engine::MediaFrame>(app, *renderer);
        lobby::RegisterGameTablePages();
        ui::Example::MyButton::_lastClickTime = -1;
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        state = std::make_shared<app::AppState>();
        // The test keeps the same state object that the route context holds, so a table chosen by
        // the page can be read back directly. The context is registered before the router, which
        // is built on it.
        auto context = std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() = context;
        router = std::make_shared<Kavo::Navigation::Routing::AppRouter>(
            context, std::make_shared<Kavo::Navigation::Routing::RoutePlanExecutor>(context));
        Registry::SingletonRegister<Kavo::Navigation::Routing::AppRouter>::instance() = router;
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
        // The callback captures this fixture, so TearDown drops the subscription before anything
        // else.
        subs.emplace_back(ui::UIController::onPageLoadStart,
                          ui::UIController::onPageLoadStart.Subscribe([this](const std::string& n) { loads.push_back(n); }));
    }
    void TearDown() override {
        subs.clear();
        if (page) {
            // The page is destroyed and one more step run while the renderer, the router and the
            // catalogue are all still there. Only then are they taken down.
            engine::Object::Destroy(page->GetGameObject());
            app.Step();
        }
        engine::Tweens::KillAll();
        Registry::SingletonRegister<Kavo::Navigation::Routing::AppRouter>::instance().reset();
        Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance().reset();
        Tavrin::OfferEngine::OfferTriggerEngine::ResetForTests();
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        RestFixture::TearDown();
    }
    // A new guest with the server's settings stored, as the app has them after its start.
    void SignIn() {
        bool done = false;
        Api::APIHandler::SignupAsGuest("Ali", [&](const Api::Response<Api::UserDataModel>& r) {
            userId = r.Body() && r.Body()->user ? r.Body()->user->id : "";
            done = true;
        });
        // The callback writes to local variables by reference, so the test must not move on before
        // the reply. If it does not come, the assertion ends the sign-in here and the settings are
        // not asked for.
        ASSERT_TRUE(RunUntil([&] { return done; }));
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        done = false;
        Api::APIHandler::GetSettings([&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
    // The player's stats changed on the server, then the profile asked for again as the lobby does.
    void SetStats(const nlohmann::json& stats) {
        nlohmann::json body = stats;
        body["userId"] = userId;
        // This changes the server's copy only. The player's local level and coins follow with the
        // profile reply below, so a test may rely on them once this returns.
        ASSERT_EQ(Server().Http("POST", "/__test/lobby/stats", body.dump(), nullptr), 200);
        bool done = false;
        Api::APIHandler::GetUserProfile([&](const auto&) { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; }));
    }
    // Opens the page and runs frames until `shown` (the server's replies take their time on a busy machine), then
    // a while on, for anything that must not follow.
    void Open(const std::function<bool()>& shown) {
        auto task = ui::UIController::GetDialogAsync("GameTable");
        ASSERT_TRUE(RunUntil([&] { return task.IsCompleted(); }, Patience));
        page = dynamic_cast<GameTablesDialog*>(task.Result().Get());
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        ASSERT_TRUE(RunUntil(shown, Patience)) << "the page never came to what the test waits for";
        RunFor(0.8);
    }
    // The server's list gives four cards, so this form suits tests in which the tables do arrive.
    void Open() {
        Open([this] { return Cards().size() == 4u; });
    }
    std::vector<GameTableItem*> Cards() {
        std::vector<GameTableItem*> cards;
        for (const auto& item : page->cardsScroller->ItemsList()) {
            cards.push_back(item->GetGameObject()->GetComponent<GameTableItem>());
        }
        return cards;
    }
    static std::string TextOf(const engine::Ref<engine::GameObject>& go) {
        auto* t = go ? go->GetComponentInChildren<engine::Text>() : nullptr;
        return t ? t->GetText() : std::string("(none)");
    }
    // For a window that is not one of the two popups the result is its page name, so "GameTable"
    // means that no popup lies over the page.
    static std::string TopTitle() {
        auto* top = ui::UIController::CurrentWindow();
        if (auto* ok = dynamic_cast<ui::Example::OkPopup*>(top)) {
            return TextOf(ok->titleText);
        }
        if (auto* yn = dynamic_cast<ui::Example::YesNoPopup*>(top)) {
            return TextOf(yn->titleText);
        }
        return top ? top->PageName() : "(none)";
    }
    // An upper limit, not a fixed delay: RunUntil goes on as soon as its condition holds, so a
    // generous value costs time only when a test fails.
    static constexpr double Patience = 30.0;
    int TableRequests() {
        int n = 0;
        for (const auto& r : Server().Requests()) {
            // The comparison adds 1 for a matching path and 0 for any other, so requests for other
            // data do not disturb the count.
            n += r["path"] == "/v1/api/public/settings/keys/tables";
        }
        return n;
    }

    std::unique_ptr<engine::OffscreenRenderer> renderer;
    std::unique_ptr<engine::MediaFrame> frame;
    std::shared_ptr<app::AppState> state;
    std::shared_ptr<Kavo::Navigation::Routing::AppRouter> router;
    std::vector<engine::ScopedSubscription> subs;
    std::vector<std::string> loads;
    GameTablesDialog* page = nullptr;
    std::string userId;
};

TEST_F(GameTableServerTest, TheEntryGuardsReadTheDeviceAndTheServersBalance) {
    SignIn();
    Open();
    ASSERT_EQ(Cards().size(), 4u);
    EXPECT_EQ(Cards()[0]->item->id, "table01");
    struct Case {
        const char* what;
        bool reachable, vpn;
        int coins;
        std::string popup;
    } cases[] = {
        {"offline", false, false, 5000, "خطای شبکه"},
        {"a VPN", true, true, 5000, "VPN روشن است"},
        {"50 coins for a 100-coin table", true, false, 50, "اعتبار کافی نیست"},
        {"enough coins", true, false, 5000, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform.reachability = c.reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                            : engine::NetworkReachability::NotReachable;
        platform.vpnTransport = c.vpn;
        // The offline case skips the server and keeps the balance it had, which does not matter
        // because the network guard comes before the coin guard.
        if (c.reachable) {
            SetStats({{"coin", c.coins}});
        }
        loads.clear();
        ui::Example::MyButton::_lastClickTime = -1;
        // Goes through the button's own click event, so the link from button to card is tested
        // along with the guards.
        Cards()[0]->Button()->onClick.Invoke();
        ASSERT_TRUE(RunUntil(
            [&] {
                return c.popup.empty() ? std::find(loads.begin(), loads.end(), "MatchMaking") != loads.end()
                                       : TopTitle() == c.popup;
            },
            Patience));
        // The wait above ends at the first sign of the expected result. Running on and checking
        // again catches a match page that loads behind a popup.
        RunFor(0.6);
        if (c.popup.empty()) {
            EXPECT_EQ(state->SelectedGameTableId(), "table01");
            EXPECT_NE(std::find(loads.begin(), loads.end(), "MatchMaking"), loads.end());
        } else {
            EXPECT_EQ(TopTitle(), c.popup);
            EXPECT_EQ(std::find(loads.begin(), loads.end(), "MatchMaking"), loads.end());
            ui::UIController::CloseCurrentDialog();
            // The next case must start with the page on top; otherwise a popup still closing could
            // be taken for the new one.
            ASSERT_TRUE(RunUntil([] { return TopTitle() == "GameTable"; }, Patience));
            RunFor(0.5);
        }
    }
}

TEST_F(GameTableServerTest, LostOrUnreadableStoredTablesAreFetchedAgainInsteadOfReloadingTheLobbyForever) {
    SignIn();
    struct Case {
        const char* what;
        std::function<void()> lose;
    } cases[] = {
        {"lost", [] { foundation::LocalDB::Queries::Settings::UpdateTableSettings(std::nullopt); }},
        {"unreadable", [this] { std::ofstream(dataDir_ / "table_settings") << "{not json"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.lose();
        // Clears the requests recorded so far, including those from sign-in, so the count of 1
        // below belongs to this case alone.
        Server().Reset();
        const int navigations = router->NavigationCount();
        // The first case finds no page and opens it; the second refreshes the one already open.
        // Both ways of reading the tables are covered, so the order of the cases matters.
        if (page) {
            page->RefreshFromState(page);
            ASSERT_TRUE(RunUntil(
                [&] { return TableRequests() == 1 && foundation::LocalDB::Queries::Settings::GetTableSettings(); },
                Patience));
            RunFor(0.8);
        } else {
            Open();
        }
        EXPECT_EQ(TableRequests(), 1);
        ASSERT_EQ(Cards().size(), 4u);
        EXPECT_EQ(router->NavigationCount(), navigations) << "no reload of the lobby";
        EXPECT_EQ(TopTitle(), "GameTable") << "no error popup";
        EXPECT_TRUE(foundation::LocalDB::Queries::Settings::GetTableSettings().has_value()) << "stored again";
    }
}

TEST_F(GameTableServerTest, WhenTheTablesCannotBeFetchedEitherTheErrorPopupReloadsTheLobby) {
    SignIn();
    foundation::LocalDB::Queries::Settings::UpdateTableSettings(std::nullopt);
    // The tables are missing locally and the server answers this path with an error, so the page
    // has no source left. The count of 1 below shows that it does not keep asking.
    Server().Script({{"method", "GET"}, {"path", "/v1/api/public/settings/keys/tables"}, {"status", 500},
                     {"body", R"({"code":500,"status":"SERVER_ERROR","message":"down","error":["err_server"]})"}});
    // No cards will come, so the wait is for the popup; the usual wait for four cards would run
    // out its time.
    Open([] { return dynamic_cast<ui::Example::OkPopup*>(ui::UIController::CurrentWindow()) != nullptr; });
    EXPECT_EQ(TableRequests(), 1);
    auto* popup = dynamic_cast<ui::Example::OkPopup*>(ui::UIController::CurrentWindow());
    ASSERT_TRUE(popup);
    EXPECT_EQ(TextOf(popup->titleText), "خطا");
    EXPECT_EQ(TextOf(popup->messageText), "اطلاعات میزهای بازی در دسترس نیست. در حال بارگذاری مجدد...");
    popup->OkButtonClicked();
    // The reload starts only when the popup is confirmed, and it is recognised by the intent the
    // router was last given.
    ASSERT_TRUE(RunUntil([&] { return router->LastIntentId() == "reload_current_scene"; }, Patience));
    EXPECT_EQ(router->LastIntentId(), "reload_current_scene");
}

TEST_F(GameTableServerTest, ALevelUpOnTheServerOpensTheUnlockPopupAndLandsOnTheNewTable) {
    SignIn();
    using Engine = Tavrin::OfferEngine::OfferTriggerEngine;
    // The unlock is found by comparing two calls: this one records the starting point and the one
    // after the level change sees what is new. Without the first there would be no earlier set to
    // compare with.
    Engine::BuildEligibilityContext(nullptr, nullptr); // what the player had unlocked before
    SetStats({{"xp", 400}, {"level", 3}});
    Engine::BuildEligibilityContext(nullptr, nullptr);
    ASSERT_EQ(UserQ::GetPendingTableUnlock().value_or(""), "table02");
    Open([] {
        auto* top = ui::UIController::CurrentWindow();
        return top && top->PageName() == "TableUnlockedPopup";
    });
    EXPECT_EQ(ui::UIController::CurrentWindow()->PageName(), "TableUnlockedPopup");
    // Cell 1 is the second table, table02, so the carousel went to the newly opened table and did
    // not stay on the first.
    EXPECT_EQ(page->cardsScroller->CellIndex(), 1);
    EXPECT_FALSE(Cards()[1]->isLocked);
    EXPECT_FALSE(UserQ::GetPendingTableUnlock().has_value());
}

} // namespace
