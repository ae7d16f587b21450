#include "OfferEngineFixture.h"
#include "XScreen.h"
#include "Xvfb.h"

#include "engine/render/WindowRenderer.h"
#include "foundation/okpopup/OkPopup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

using namespace offertest;
using Strings = std::vector<std::string>;

namespace {

// A lobby of the test's own: like the real one, it asks the engine for the pending offer each time it shows.
class TestLobby : public ui::UserInterface {
public:
    std::vector<bool> asks; // what ShowPendingOffer answered, one entry a showing
    void Show() override {
        UserInterface::Show();
        asks.push_back(OfferTriggerEngine::ShowPendingOffer());
    }
};

// The engine's offer pages in a real window on an X server the test starts, closed with the real mouse. The
// stand-in special-offer page reports, as it closes, the key it was opened with, as the real page will.
class OfferWindowTest : public OfferEngineTest {
protected:
    void SetUp() override {
        const std::string binary = enginetest::FindXvfb();
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        server = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        OfferEngineTest::SetUp();
        engine::WindowRenderer::Options o;
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true;
        frame.reset();
        window = std::make_unique<engine::WindowRenderer>(o);
        ASSERT_TRUE(window->Ok()) << window->Error();
        frame = std::make_unique<engine::MediaFrame>(app, *window);
        frame->present = false;
        mouse = std::make_unique<enginetest::XScreen>(server->Display());
        ASSERT_TRUE(mouse->Ok());
        subs.emplace_back(ui::UIController::onDialogOpen,
                          ui::UIController::onDialogOpen.Subscribe([this](ui::IUserInterface* page) {
                              if (IsOfferPage(page)) {
                                  offerPage = page;
                                  auto* popup = dynamic_cast<Zolt::UI::Controller::Example::OkPopup*>(page);
                                  if (popup) {
                                      popup->FullFill(page->PageName() == "FreeCoins" ? "سکه رایگان" : "پیشنهاد ویژه", OfferContext::OfferKey, nullptr);
                                  }
                              }
                          }));
        subs.emplace_back(ui::UIController::onDialogStartClosing,
                          ui::UIController::onDialogStartClosing.Subscribe([this](ui::IUserInterface* page) {
                              if (IsOfferPage(page)) {
                                  const std::string key = shownKeys.empty() ? std::string() : shownKeys.back();
                                  offerPage = nullptr;
                                  OfferContext::Clear();
                                  if (page->PageName() == "SpecialOffer") {
                                      specialClosed.Raise(key);
                                  }
                              }
                          }));
    }
    void TearDown() override {
        OfferEngineTest::TearDown();
        mouse.reset();
        window.reset();
        if (server) {
            engine::SdlSystem::Shutdown();
        }
    }
    static bool IsOfferPage(ui::IUserInterface* page) {
        return page->PageName() == "SpecialOffer" || page->PageName() == "FreeCoins";
    }
    void Step() {
        app.Step(1.0 / 30);
        window->EndFrame();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            Step();
        }
    }
    // After the match the player is back in a new lobby page.
    TestLobby* EnterLobby() {
        engine::GameObject* go = engine::CreateUiObject("Lobby", nullptr);
        go->SetActive(false);
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::Image>()->color = engine::Color{0.10f, 0.30f, 0.22f, 1};
        auto* lobby = go->AddComponent<TestLobby>();
        lobby->SetPageName("Lobby");
        ui::UIController::ShowDialog(lobby, ui::UIShowType::REPLACE_CURRENT);
        Steps(15);
        return lobby;
    }
    // A real click, through the X server, on the middle of the open offer page's button.
    void ClickCloseButton() {
        ASSERT_NE(offerPage, nullptr);
        engine::Transform* button = offerPage->GetGameObject()->GetTransform()->Find("Panel/Ok");
        ASSERT_NE(button, nullptr);
        auto* rect = dynamic_cast<engine::RectTransform*>(button);
        ASSERT_NE(rect, nullptr);
        engine::Vector3 c[4];
        rect->GetWorldCorners(c);
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window->Window(), &wx, &wy);
        engine::Input::SetPollSdl(true);
        mouse->MoveTo(wx + int((c[0].x + c[2].x) / 2), wy + 720 - int((c[0].y + c[2].y) / 2));
        Steps(3);
        mouse->Left(true);
        Steps(2);
        mouse->Left(false);
        for (int i = 0; i < 30 && offerPage; ++i) {
            Step();
        }
        Steps(15);
        engine::Input::SetPollSdl(false);
    }

    std::unique_ptr<enginetest::Xvfb> server;
    std::unique_ptr<engine::WindowRenderer> window;
    std::unique_ptr<enginetest::XScreen> mouse;
    ui::IUserInterface* offerPage = nullptr;
};

// A poor player loses: the lobby shows the rescue that fits (the free coins when they are due, else the paid
// rescue); three closes of the paid rescue through its button keep it away after the next defeat.
TEST_F(OfferWindowTest, AfterALostMatchThePoorPlayerSeesTheRescueAndThreeClosesSuppressIt) {
    struct Case {
        const char* what;
        double freeAgo; // seconds since the last free coins
        const char* key;
        const char* page;
        int closes;
    };
    const Case cases[] = {
        {"free coins due", 7 * Hour, "RESCUE_LADDER_FREE", "FreeCoins", 1},
        {"nothing free: the paid rescue", Minute, "OFFER_BANKRUPTCY_PAID", "SpecialOffer", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::ResetForTests();
        Store::Clear();
        Stats(1, 150);
        Start();
        for (int round = 0; round < c.closes; ++round) {
            SCOPED_TRACE(round);
            Rewards(c.freeAgo, Minute);
            Defeat();
            TestLobby* lobby = EnterLobby();
            ASSERT_EQ(lobby->asks, std::vector<bool>{true});
            ASSERT_NE(offerPage, nullptr);
            EXPECT_EQ(offerPage->PageName(), c.page);
            EXPECT_EQ(shownKeys.back(), c.key);
            if (round == 0) {
                ASSERT_TRUE(window->SavePng(std::string(POOL_SCREENSHOT_DIR "/offer_window_") + c.page + ".png"));
            }
            ClickCloseButton();
            EXPECT_EQ(offerPage, nullptr) << "the close button did not close the page";
            EXPECT_EQ(lobby->asks, (std::vector<bool>{true, false})) << "the lobby shows again, nothing left to show";
            clock.Advance(Day); // past the offer's own wait; each defeat ends the paid cooldown
        }
        if (c.closes < 3) {
            continue;
        }
        EXPECT_EQ(Dismisses(c.key), 3);
        EXPECT_TRUE(Store::IsSuppressed(c.key));
        Rewards(c.freeAgo, Minute);
        Defeat();
        TestLobby* lobby = EnterLobby();
        EXPECT_EQ(lobby->asks, std::vector<bool>{false});
        EXPECT_EQ(offerPage, nullptr);
    }
}

} // namespace
