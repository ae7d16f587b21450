/*
 * Plays one continuous visit to the store in a real SDL window and checks it from three sides:
 * what the widgets show, what the page data holds and what the server has booked. SetUp starts an
 * X server, points SDL at it and then brings up the window, the content, the REST client and the
 * ad network, in that order because the later parts rely on the earlier ones. The test then moves
 * by running frames: Step runs one, Until repeats it up to a time limit, and For and the page
 * helpers are built on Until. Clicks travel from the X server through SDL into the engine's input,
 * so a page answers them as it would a player.
 */
#include "tests/net/rest/RestFixture.h"

#include "XScreen.h"
#include "Xvfb.h"
#include "economy/ads/LocalRewardedVideoPlayer.h"
#include "economy/ads/TapsellAdNetwork.h"
#include "economy/currency/ui/CurrencyDisplayUI.h"
#include "economy/freecoins/FreeCoinsDialog.h"
#include "economy/freecoins/FreeCoinsView.h"
#include "economy/shop/ShopDialog.h"
#include "economy/shop/ShopItemScroller.h"
#include "economy/specialoffer/SpecialOfferButton.h"
#include "economy/specialoffer/SpecialOfferDialog.h"
#include "economy/specialoffer/SpecialOfferView.h"
#include "economy/vipoffer/VIPOfferDialog.h"
#include "economy/vipoffer/VIPOfferView.h"
#include "engine/content/ContentCatalogue.h"
#include "engine/core/Prefs.h"
#include "engine/input/Input.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/MediaFrame.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/dialogs/MyButton.h"
#include "foundation/state/RouteContext.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/Tab.h"
#include "foundation/widgets/UITabBar.h"
#include "tests/economy/specialoffer/SpecialOfferFixture.h"

#include <SDL.h>

namespace {

using namespace pool::testing;
namespace ui = Zolt::UI::Controller;

// A lobby of the test's own (the real one is the lobby's): a backdrop, the coin balance and the special-offer button.
class TestLobby : public ui::UserInterface {};

// The store pages in a real window on an X server the test starts, against the stand-in server, played with the
// real mouse; the videos are the local rewarded-video player's.
class StoreWindowTest : public RestFixture {
protected:
    // The X server must be running and named in the environment before SDL starts its video, since
    // SDL picks its driver and display at that moment. A skip or a failed assertion before the
    // window is made leaves the window pointer null, and TearDown reads that as nothing to undo.
    void SetUp() override {
        const std::string binary = enginetest::FindXvfb();
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        xvfb = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(xvfb->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", xvfb->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        RestFixture::SetUp();
        ASSERT_TRUE(engine::SdlSystem::InitVideo());
        engine::Input::Reset();
        engine::EventSystem::Reset();
        engine::WindowRenderer::Options o;
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true;
        window = std::make_unique<engine::WindowRenderer>(o);
        ASSERT_TRUE(window->Ok()) << window->Error();
        frame = std::make_unique<engine::MediaFrame>(app, *window);
        // Step ends the window's frame itself after the app's step, so the media frame is told not
        // to present.
        frame->present = false;
        mouse = std::make_unique<enginetest::XScreen>(xvfb->Display());
        ASSERT_TRUE(mouse->Ok());
        ui::Example::RegisterDialogComponents();
        // This is a static and outlives a test, so a value left by earlier clicks in the same
        // process would carry over. Click puts it back to -1 as well.
        ui::Example::MyButton::_lastClickTime = -1;
        economy::RegisterFreeCoinsPage();
        economy::RegisterShopPage();
        economy::RegisterSpecialOfferPage();
        economy::RegisterSpecialOfferButton();
        economy::RegisterVIPOfferPage();
        // The catalogue is opened before a page is asked for by name, and it stays open until
        // TearDown has destroyed the pages.
        ASSERT_TRUE(engine::ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
        engine::Prefs::UseFile(engine::Paths::PersistentDataPath() / "prefs.json");
        auto state = Kavo::EventManager::Simulation::SingletonRegister<app::AppState>::instance();
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
        InitializeRest();
        Tavrin::Network::NetworkInitializer::Initialize([](Tavrin::Network::NetworkInitializeStatus) {});
        // The ad network lives on an object of its own, outside the dialogs, so TearDown has to
        // destroy it separately.
        ads = engine::Ref<engine::GameObject>(engine::GameObject::Create("Ads"));
        ads->AddComponent<economy::TapsellAdNetwork>();
    }
    // Pages, ads object and top bar are destroyed first, and one more frame runs while the window
    // and the content still exist. Only then are the frame, the catalogue and the REST side taken
    // down. The mouse and the window go before SDL is shut down, and the X server goes last, with
    // the fixture itself.
    void TearDown() override {
        if (!window) {
            return;
        }
        for (auto* p : ui::UIController::Dialogs()) {
            if (auto* page = dynamic_cast<ui::UserInterface*>(p)) {
                engine::Object::Destroy(page->GetGameObject());
            }
        }
        if (ads) {
            engine::Object::Destroy(ads.Get());
        }
        if (topBar) {
            engine::Object::Destroy(topBar);
        }
        Step();
        engine::Tweens::KillAll();
        engine::Input::SetPollSdl(false);
        engine::Prefs::DeleteAll();
        frame.reset();
        engine::ContentCatalogue::Shared().Close();
        RestFixture::TearDown();
        mouse.reset();
        window.reset();
        engine::SdlSystem::Shutdown();
    }
    // One frame of the app and the window. The short sleep keeps the waiting loops from spinning
    // at full speed while answers come in from other processes.
    void Step() {
        app.Step();
        window->EndFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The condition is tested before the clock, so one that already holds costs no frame, and one
    // that comes true during the last frame still counts. The limit is real time in seconds, not a
    // number of frames. The result is false on a timeout, and callers have to check it.
    template <class F> bool Until(F done, double limit = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            Step();
        }
        return true;
    }
    // Keeps frames running for the given time instead of blocking, so tweens and requests go on.
    // The extra second on the limit lets the condition end the wait before the timeout does:
    // For(0.1) waits 0.1 seconds under a limit of 1.1.
    void For(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        Until([&] { return std::chrono::steady_clock::now() > end; }, seconds + 1);
    }
    // Signs up a guest, then fetches the profile and the settings, one request at a time. The
    // answers arrive while Until runs frames, so each request is waited for before the next
    // starts. The returned id is the key under which Coins finds this player on the server; it is
    // empty if the answer carried no user.
    std::string SignIn() {
        std::string id;
        bool done = false;
        Api::APIHandler::SignupAsGuest("Ali", [&](const Api::Response<Api::UserDataModel>& r) {
            id = r.Body() && r.Body()->user ? r.Body()->user->id : "";
            done = true;
        });
        EXPECT_TRUE(Until([&] { return done; }));
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Auth::EconomyStorage>());
        for (auto call : {&Api::APIHandler::GetUserProfile}) {
            done = false;
            call([&](const auto&) { done = true; });
            EXPECT_TRUE(Until([&] { return done; }));
        }
        // One flag serves all the requests and must be lowered before each, or the wait would end
        // at once on the previous answer.
        done = false;
        Api::APIHandler::GetSettings([&](const auto&) { done = true; });
        EXPECT_TRUE(Until([&] { return done; }));
        return id;
    }
    // The lobby: a backdrop, the coin balance at the top right and the special-offer button.
    void EnterLobby() {
        engine::GameObject* go = engine::CreateUiObject("Lobby", nullptr);
        // The lobby stays inactive while its children and the button's fields are put together;
        // ShowDialog follows once everything is wired.
        go->SetActive(false);
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::Image>()->color = engine::Color{0.09f, 0.20f, 0.16f, 1};
        auto* lobby = go->AddComponent<TestLobby>();
        lobby->SetPageName("Lobby");
        // The balance bar stays over the pages, as the lobby's top bar does.
        topBar = engine::CreateUiObject("TopBar", nullptr);
        // The bar has its own canvas and no parent, so it does not go away with a page. It is not
        // a dialog either, which is why TearDown destroys it by its own pointer.
        topBar->AddComponent<engine::Canvas>()->sortingOrder = 50;
        auto* balance = engine::CreateUiObject("Coins", topBar);
        auto* rect = engine::RectTransform::Of(balance->GetTransform());
        rect->SetSizeDelta({300, 60});
        // Taken from the centre of a 1280 by 720 screen, the 300 by 60 box reaches x 600 and y
        // 340, just inside the edges at 640 and 360.
        rect->SetAnchoredPosition({450, 310});
        auto* label = balance->AddComponent<Qarn::Economy::UI::CurrencyDisplayUI>();
        label->amountText = engine::Ref<engine::Text>(balance->AddComponent<engine::Text>());
        label->amountText->fontSize = 34;
        label->currencyDefinition = Qarn::Economy::Configuration::Load().GetCurrency(std::string("COIN"));
        coinLabel = label;
        auto* offer = engine::CreateUiObject("SpecialOfferButton", go);
        auto* offerRect = engine::RectTransform::Of(offer->GetTransform());
        offerRect->SetSizeDelta({280, 110});
        offerRect->SetAnchoredPosition({-440, 250});
        offer->AddComponent<engine::Image>()->color = engine::Color{0.55f, 0.25f, 0.75f, 1};
        offer->AddComponent<engine::Button>();
        auto* text = engine::CreateUiObject("Label", offer)->AddComponent<engine::Text>();
        text->richText = true;
        text->fontSize = 20;
        offerButton = offer->AddComponent<economy::SpecialOfferButton>();
        auto* badge = engine::CreateUiObject("Badge", offer);
        engine::RectTransform::Of(badge->GetTransform())->SetAnchoredPosition({160, 40});
        offerButton->_discountCtaObject = engine::Ref<engine::GameObject>(badge);
        auto* badgeText = badge->AddComponent<engine::Text>();
        badgeText->richText = true;
        badgeText->color = engine::Color{1, 0.85f, 0.3f, 1};
        offerButton->_discountCtaText = engine::Ref<engine::Text>(badgeText);
        // The lobby takes the place of whatever is current, while Open stacks its pages on top, so
        // closing a page brings the lobby back.
        ui::UIController::ShowDialog(lobby, ui::UIShowType::REPLACE_CURRENT);
        For(0.5);
    }
    // Shows a page by name, waits until the controller reports it and gives it 0.6 seconds more
    // before the caller clicks on it. The result is null when the top window is not of type P, so
    // callers assert on it.
    template <class P> P* Open(const char* name) {
        ui::UIController::ShowDialogAsync(name, ui::UIShowType::STACK);
        EXPECT_TRUE(Until([&] { return ui::UIController::IsDialogShowing(name); })) << name;
        For(0.6);
        return dynamic_cast<P*>(ui::UIController::CurrentWindow());
    }
    // A real click, through the X server, on the middle of a widget.
    void Click(engine::Transform* t) {
        auto* rect = engine::RectTransform::Of(t);
        ASSERT_NE(rect, nullptr);
        engine::Vector3 c[4];
        // Corners 0 and 2 lie diagonally opposite each other, so the mean of the two is the middle
        // of the widget.
        rect->GetWorldCorners(c);
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window->Window(), &wx, &wy);
        // SDL events are let in just for the length of the click and shut off again at its end.
        engine::Input::SetPollSdl(true);
        // The X pointer takes screen coordinates, so the window's position is added. World y runs
        // upwards and screen y downwards, hence the subtraction from the height of 720: a middle
        // at world (200, 610) is clicked at (200, 110) within the window.
        mouse->MoveTo(wx + int((c[0].x + c[2].x) / 2), wy + 720 - int((c[0].y + c[2].y) / 2));
        // The pause lets the move arrive in frames of its own before the button goes down.
        For(0.1);
        mouse->Left(true);
        For(0.05);
        mouse->Left(false);
        // A loaded X server can hand the release over later than any fixed pause: read events until it is in.
        const bool released = Until([] {
            for (const auto& e : engine::Input::MouseEvents()) {
                if (e.phase == engine::PointerPhase::Up) {
                    return true;
                }
            }
            return false;
        });
        EXPECT_TRUE(released) << "the window never saw the button's release";
        For(0.1);
        engine::Input::SetPollSdl(false);
        ui::Example::MyButton::_lastClickTime = -1;
    }
    // Saves a picture for a person to look at; it is compared with nothing.
    void Shot(const std::string& name) {
        ASSERT_TRUE(window->SavePng(std::string(POOL_SCREENSHOT_DIR "/store_window_") + name + ".png"));
    }
    // Asks the server for the balance rather than the client, so a change here proves that the
    // reward was really booked and not just shown.
    int Coins(const std::string& id) {
        std::string body;
        Server().Http("GET", "/__test/users", "", &body);
        return nlohmann::json::parse(body)["users"][id]["stats"]["coin"].get<int>();
    }

    // Members are destroyed in reverse order, so being declared first makes the X server outlive
    // everything that is connected to it.
    std::unique_ptr<enginetest::Xvfb> xvfb;
    std::unique_ptr<engine::WindowRenderer> window;
    std::unique_ptr<engine::MediaFrame> frame;
    std::unique_ptr<enginetest::XScreen> mouse;
    engine::Ref<engine::GameObject> ads;
    // These three point into objects owned by the scene. The label sits on the top bar and the
    // button in the lobby, and both stay valid while pages open and close over them.
    Qarn::Economy::UI::CurrencyDisplayUI* coinLabel = nullptr;
    economy::SpecialOfferButton* offerButton = nullptr;
    engine::GameObject* topBar = nullptr;
};

// The steps build on one another: the sign-in gives the id, the lobby gives the label and the
// offer button, and each page is closed before the next opens so that clicks reach the right
// window.
TEST_F(StoreWindowTest, FromTheLobbyAVideoToTheEndCreditsCoinsAndTheStorePagesAnswerTheMouse) {
    const std::string id = SignIn();
    // The special offer prices its tiers from coin and cash packs of the same sizes.
    foundation::LocalDB::Queries::Settings::UpdateShopItemsSettings(specialoffertest::TierShop());
    // The lobby comes after the shop table is stored, because its offer button is expected to show
    // an active offer right away.
    EnterLobby();
    const int before = Coins(id);
    EXPECT_TRUE(offerButton->_discountCtaObject->ActiveSelf()) << "a new cycle is active";
    Shot("lobby");

    // Free coins: the first video played by the local player to its end, closed with the mouse.
    auto* coins = Open<economy::FreeCoinsDialog>("FreeCoins");
    ASSERT_TRUE(coins);
    // The video loads in the background, so the click waits until the zone has one to play.
    ASSERT_TRUE(Until([&] { return economy::TapsellAdNetwork::IsLoaded(coins->rewardedVideoZoneID); }));
    Click(coins->view->VideoButton(1)->GetTransform());
    economy::RewardedVideoView* player = nullptr;
    // The predicate also stores what it finds, so the wait ends with the player already in hand.
    ASSERT_TRUE(Until([&] { return (player = engine::GameObject::FindObjectOfType<economy::RewardedVideoView>()); }));
    For(1.0);
    Shot("rewarded_video");
    ASSERT_TRUE(Until([&] { return player->Finished(); }, 10));
    Click(player->closeButton->GetTransform());
    // Two things must hold: the server has booked the 100 coins, and the dialog has finished its
    // claim. Reading the page earlier could catch it halfway.
    ASSERT_TRUE(Until([&] { return Coins(id) == before + 100 && !coins->ClaimInProgress(); }));
    const std::string shownBefore = coinLabel->amountText->GetText();
    ASSERT_TRUE(Until([&] { return coinLabel->amountText->GetText() != shownBefore; })) << "the label counts up";
    // The label has to leave its old text first and then settle on the total, which shows that it
    // follows the server's 100 coins from 5,000 to 5,100.
    ASSERT_TRUE(Until([&] { return coinLabel->amountText->GetText() == "5,100"; }, 5));
    // The same video cannot be claimed a second time straight away.
    EXPECT_FALSE(coins->data->VideoCanClaim1);
    Shot("freecoins_after_video");
    Click(coins->view->CloseButton()->GetTransform());
    ASSERT_TRUE(Until([&] { return !ui::UIController::IsDialogShowing("FreeCoins"); }));

    // The shop: its tabs scroll the list to their section.
    auto* shop = Open<economy::ShopDialog>("Shop");
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->itemScroller->ActiveCells().size(), 12u);
    Click(shop->tabBar->Tabs()[3]->GetTransform());
    For(0.8);
    // The content moves up as the list scrolls down, so a positive y beyond 100 means the click on
    // the fourth tab has left the top of the list.
    EXPECT_GT(shop->itemScroller->scrollRect->content->AnchoredPosition().y, 100);
    Shot("shop_coins");
    ui::UIController::CloseDialog("Shop");
    ASSERT_TRUE(Until([&] { return !ui::UIController::IsDialogShowing("Shop"); }));

    // The special offer from its lobby button, stepped with the mouse.
    Click(offerButton->GetTransform());
    ASSERT_TRUE(Until([&] { return ui::UIController::IsDialogShowing("SpecialOffer"); }));
    For(0.8);
    auto* offer = dynamic_cast<economy::SpecialOfferDialog*>(ui::UIController::CurrentWindow());
    ASSERT_TRUE(offer);
    const int coinsBefore = offer->data->coinAmount;
    // Plus has nowhere to go from the last tier, so the test steps down there and up otherwise. It
    // holds for whichever tier the offer opens on.
    if (offer->data->IsCoinAtLastTier()) {
        Click(offer->view->coinMinusButton->GetTransform());
        EXPECT_LT(offer->data->coinAmount, coinsBefore);
    } else {
        Click(offer->view->coinPlusButton->GetTransform());
        EXPECT_GT(offer->data->coinAmount, coinsBefore);
    }
    EXPECT_TRUE(offer->view->timerText->GetGameObject()->ActiveSelf());
    Shot("special_offer");
    Click(offer->view->closeButton->GetTransform());
    ASSERT_TRUE(Until([&] { return !ui::UIController::IsDialogShowing("SpecialOffer"); }));

    // The VIP page with its grids.
    auto* vip = Open<economy::VIPOfferDialog>("VIPOffer");
    ASSERT_TRUE(vip);
    // Showing the page and filling it are separate moments; the grids are counted once the page
    // says it is bound.
    ASSERT_TRUE(Until([&] { return vip->Bound(); }));
    EXPECT_GT(vip->view->equippablesGrid->Count(), 0);
    EXPECT_GT(vip->view->chatEmotesGrid->Count(), 0);
    For(0.5);
    Shot("vip_offer");
}

} // namespace
