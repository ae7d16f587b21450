/*
 * Plays the lobby as a user would: a virtual X server holds a real window, and the mouse moves,
 * presses and releases through that server instead of calling the buttons. A gesture turns SDL
 * input on, steps the application by hand while it acts, and turns the input off again. Object
 * positions are converted to screen pixels for the mouse, and the screenshots are taken from the X
 * screen itself.
 */
#include "LobbySceneFixture.h"
#include "XScreen.h"
#include "Xvfb.h"

#include "engine/render/WindowRenderer.h"
#include "engine/ui/RectTransform.h"
#include "foundation/models/User.h"
#include "foundation/widgets/scroll/ScrollSnap.h"
#include "lobby/gametable/GameTableItem.h"
#include "net/auth/Authenticator.h"
#include "net/auth/EconomyStorage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

using namespace lobbytest;

namespace {

// The lobby scene in a real window on an X server the test starts, played with the real mouse through XTest.
class MainMenuWindowTest : public LobbySceneFixture {
protected:
    void SetUp() override {
        const std::string binary = enginetest::FindXvfb();
        // The skip comes before the base set-up, which is why TearDown looks at server first.
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        server = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
        // SDL reads both variables when its video part starts, so they have to be set before the
        // window is created.
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        width = 1280;
        height = 720;
        LobbySceneFixture::SetUp();
        engine::WindowRenderer::Options o;
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true;
        // The base fixture's frame is dropped before the window exists and replaced by one that
        // draws into the window. Its own presenting is switched off because Steps ends each frame
        // itself.
        frame.reset();
        window = std::make_unique<engine::WindowRenderer>(o);
        ASSERT_TRUE(window->Ok()) << window->Error();
        frame = std::make_unique<engine::MediaFrame>(app, *window);
        frame->present = false;
        mouse = std::make_unique<enginetest::XScreen>(server->Display());
        ASSERT_TRUE(mouse->Ok());
        RecordEvents();
    }
    void TearDown() override {
        // GoogleTest calls TearDown after a skipped set-up too. With no server the base fixture
        // was never set up, so there is nothing to take down.
        if (!server) {
            return;
        }
        Tavrin::Network::Auth::Authenticator::Reset();
        LobbySceneFixture::TearDown();
        // The mouse, the window and then SDL close while the X server is still running; the server
        // itself ends with the fixture object. The window outlasts the base TearDown because frame
        // was made on it.
        mouse.reset();
        window.reset();
        engine::SdlSystem::Shutdown();
        unsetenv("SDL_VIDEODRIVER");
    }
    // Game time moves by a fixed 1/30 s a step, so 45 steps are 1.5 s. The short sleep is real
    // time, which the X server needs as a separate process to pass the mouse events on.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            app.Step(1.0 / 30);
            window->EndFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The middle of an object's rectangle in the window's screen coordinates.
    std::pair<int, int> CentreOf(engine::Transform* t) {
        auto* rect = dynamic_cast<engine::RectTransform*>(t);
        EXPECT_TRUE(rect);
        engine::Vector3 c[4];
        // Corners 0 and 2 lie opposite each other, so their average is the centre. World y grows
        // upwards and screen y downwards, hence 720 minus y: corners (100, 500) and (300, 600) in
        // a window at (0, 0) give (200, 170).
        rect->GetWorldCorners(c);
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window->Window(), &wx, &wy);
        return {wx + int((c[0].x + c[2].x) / 2), wy + 720 - int((c[0].y + c[2].y) / 2)};
    }
    // The steps between moving, pressing and releasing let the application see each in a frame of
    // its own; a press and a release within one frame might not count as a click.
    void Click(std::pair<int, int> at) {
        engine::Input::SetPollSdl(true);
        mouse->MoveTo(at.first, at.second);
        Steps(3);
        mouse->Left(true);
        Steps(2);
        mouse->Left(false);
        Steps(10);
        engine::Input::SetPollSdl(false);
    }
    void Drag(std::pair<int, int> from, int dx) {
        engine::Input::SetPollSdl(true);
        mouse->MoveTo(from.first, from.second);
        Steps(3);
        mouse->Left(true);
        Steps(2);
        for (int i = 1; i <= 10; ++i) {
            // Multiplying before dividing keeps the rounding from adding up, and the tenth move
            // lands exactly on dx: -330 goes -33, -66 and so on to -330. The small moves make it a
            // drag and not a jump.
            mouse->MoveTo(from.first + dx * i / 10, from.second);
            Steps(1);
        }
        mouse->Left(false);
        // One and a half seconds of game time for the carousel to snap to a card.
        Steps(45);
        engine::Input::SetPollSdl(false);
    }
    void Screenshot(const char* name) {
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window->Window(), &wx, &wy);
        std::vector<uint32_t> px = mouse->Grab(1280, 720);
        ASSERT_FALSE(px.empty());
        // The 24-bit screen has no alpha, but the surface below is read as ARGB, so alpha is set
        // to full to keep the image from coming out transparent.
        for (uint32_t& p : px) {
            p |= 0xFF000000u;
        }
        // The surface uses the memory of px and doesn't copy it, so px has to live until the
        // surface is freed. One row is 1280 * 4 = 5120 bytes.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), 1280, 720, 32, 1280 * 4, SDL_PIXELFORMAT_ARGB8888);
        EXPECT_EQ(IMG_SavePNG(s, (std::string(POOL_SCREENSHOT_DIR "/") + name).c_str()), 0);
        SDL_FreeSurface(s);
    }
    // The index isn't checked; it must be within the carousel's list.
    lobby::GameTableItem* Card(int i) {
        return tables->cardsScroller->ItemsList()[static_cast<size_t>(i)]->GetGameObject()->GetComponent<lobby::GameTableItem>();
    }
    bool Asked(const std::string& page) const {
        return std::find(events.begin(), events.end(), "load:" + page) != events.end();
    }

    // Declared before the window and the mouse, so it is destroyed after them even when they
    // weren't reset.
    std::unique_ptr<enginetest::Xvfb> server;
    std::unique_ptr<engine::WindowRenderer> window;
    std::unique_ptr<enginetest::XScreen> mouse;
};

TEST_F(MainMenuWindowTest, TheMouseOpensAPageDragsTheCarouselAndEntersTheOpenTableOnly) {
    auto user = std::make_shared<Tavrin::Network::Models::User>();
    // Replaces the 2450 coins from SetUp. A new storage is installed after the new user, in the
    // same order as there, and both before the lobby is entered.
    user->Coin = 5000;
    Tavrin::Network::Auth::Authenticator::SetUser(user);
    Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Tavrin::Network::Auth::EconomyStorage>());
    auto* controller = EnterLobby();
    ASSERT_TRUE(controller);
    Steps(20);
    Screenshot("lobby_window.png");

    Click(CentreOf(controller->GetGameObject()->GetTransform()->Find("LobbyCanvas/Missions")));
    EXPECT_TRUE(Asked("Missions"));

    // Dragged to the left, the carousel snaps to table02: locked for a level-1 player, a click enters nothing.
    Drag(CentreOf(Card(0)->GetTransform()), -330);
    EXPECT_EQ(tables->cardsScroller->CellIndex(), 1);
    // Cleared so that the check on MatchMaking speaks only of the click on the locked card.
    events.clear();
    Click(CentreOf(Card(1)->GetTransform()));
    EXPECT_TRUE(state->SelectedGameTableId().empty());
    EXPECT_FALSE(Asked("MatchMaking"));
    Screenshot("lobby_window_table02.png");

    // The same distance back to the right returns to index 0. The extra second of steps lets the
    // carousel come to rest, so the position computed for the click still holds when the mouse
    // gets there.
    Drag(CentreOf(Card(1)->GetTransform()), 330);
    EXPECT_EQ(tables->cardsScroller->CellIndex(), 0);
    Steps(30);
    Click(CentreOf(Card(0)->GetTransform()));
    EXPECT_EQ(state->SelectedGameTableId(), "table01");
    EXPECT_TRUE(Asked("MatchMaking"));
}

} // namespace
