/*
 * Shows the yes/no popup in a software-rendered window on a private X server, compares it with the
 * golden that the offscreen test also uses, then presses a button with the server's mouse and
 * checks the answer. The fixture builds the server, SDL video, window, application and media frame
 * in that order and releases them from the inside out. Its Step advances the application and ends
 * the window's frame; the test body does the two separately around the comparison.
 */
#include "GoldenImage.h"
#include "tests/foundation/ui/PopupScene.h"
#include "XScreen.h"
#include "Xvfb.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/ui/LoadingOverlay.h"
#include "foundation/ui/UIController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// The same reference screens drawn in a real window on an X server the test starts, with real mouse input.
class PopupWindowTest : public ::testing::Test {
protected:
    // A skip or a failed ASSERT returns from here early, leaving the later members null; the test
    // body then does not run, but TearDown does.
    void SetUp() override {
        const std::string binary = enginetest::FindXvfb();
        if (binary.empty()) {
            GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
        }
        server = std::make_unique<enginetest::Xvfb>(binary, "1280x720x24");
        ASSERT_FALSE(server->Display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", server->Display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(SdlSystem::InitVideo());
        WindowRenderer::Options o;
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true; // the rasteriser of the offscreen goldens
        window = std::make_unique<WindowRenderer>(o);
        ASSERT_TRUE(window->Ok()) << window->Error();
        app = std::make_unique<Application>(&clock);
        Input::Reset();
        EventSystem::Reset();
        frame = std::make_unique<MediaFrame>(*app, *window);
        frame->present = false;
        Zolt::UI::Controller::Example::RegisterDialogComponents();
        // The list is static and outlives a fixture, so loads left by an earlier test in the same
        // process are dropped here.
        Zolt::UI::Controller::LoadingOverlay::_pendingLoads.clear();
        ASSERT_TRUE(ContentCatalogue::Shared().Open(std::filesystem::path(POOL_SOURCE_DIR) / "content"));
    }
    void TearDown() override {
        // The media frame was built on the application and the window, so it goes first, and the
        // window goes while SDL is still up.
        frame.reset();
        app.reset();
        window.reset();
        ContentCatalogue::Shared().Close();
        Input::Reset();
        EventSystem::Reset();
        // Null after a skip, when SDL video was never started.
        if (server) {
            SdlSystem::Shutdown();
        }
    }
    void Step(double dt) {
        app->Step(dt);
        window->EndFrame();
    }

    // Declared first and so destroyed last, after TearDown has closed SDL's connection to it.
    std::unique_ptr<enginetest::Xvfb> server;
    std::unique_ptr<WindowRenderer> window;
    ManualClock clock;
    std::unique_ptr<Application> app;
    std::unique_ptr<MediaFrame> frame;
};

} // namespace

TEST_F(PopupWindowTest, TheYesNoPopupInARealWindowMatchesItsGoldenAndAnswersARealClick) {
    std::vector<int> results;
    BuildPopupScene(pagetest::GoldenPopup::YesNo, [this](double dt) { Step(dt); }, [&](int r) { results.push_back(r); });
    // Advances without EndFrame, so the drawn picture is still there to compare.
    app->Step(1.0 / 60);
    enginetest::ExpectMatchesGolden(*window, POOL_SOURCE_DIR "/tests/foundation/yesnopopup/golden/yesno_popup.png", 12,
                                    400);
    window->EndFrame();

    // A real click on "برو به فروشگاه" through the X server: the popup answers Yes.
    Input::SetPollSdl(true);
    enginetest::XScreen mouse(server->Display());
    ASSERT_TRUE(mouse.Ok());
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window->Window(), &wx, &wy);
    mouse.MoveTo(wx + 780, wy + 482); // the yes button, from the window's top-left
    for (int i = 0; i < 5; ++i) {
        Step(1.0 / 60);
    }
    // The button stays down for two frames before its release.
    mouse.Left(true);
    Step(1.0 / 60);
    Step(1.0 / 60);
    mouse.Left(false);
    for (int i = 0; i < 30 && results.empty(); ++i) {
        Step(1.0 / 60);
    }
    // Exactly one answer, 0, is expected; an empty list means the click brought none within the 30
    // frames.
    EXPECT_EQ(results, std::vector<int>{0}) << "Yes";
}
