// A window on Xvfb as a player's game makes it, in a program of its own (the text engine's fonts do not outlive
// one start of the video).
#include "GoldenImage.h"
#include "GoldenScene.h"
#include "XScreen.h"
#include "Xvfb.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/MediaFrame.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

using namespace engine;

// Xvfb offers no direct rendering, so GL would be Mesa's software rasteriser: the window draws with SDL's own
// software renderer into its framebuffer instead, the golden's pixels on the X screen itself, also after the
// window has changed size (SDL makes the framebuffer again then).
TEST(WindowTest, WithoutDirectRenderingTheWindowDrawsInSoftwareOntoTheScreen) {
    const std::string binary = enginetest::FindXvfb();
    if (binary.empty()) {
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
    }
    enginetest::Xvfb server(binary);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    enginetest::XScreen screen(server.Display());
    ASSERT_TRUE(screen.Ok());
    ASSERT_TRUE(SdlSystem::InitVideo());
    {
        WindowRenderer::Options o;
        o.width = 800;
        o.height = 600;
        WindowRenderer window(o);
        ASSERT_TRUE(window.Ok()) << window.Error();
        EXPECT_EQ(window.RendererName(), "software");
        SDL_SetWindowPosition(window.Window(), 0, 0);
        ManualClock clock;
        Application app(&clock);
        Input::Reset();
        MediaFrame frame(app, window);
        enginetest::BuildGoldenScene();
        // The frame as the window shows it on the screen, against the golden's own pixels.
        const auto shownAsTheGolden = [&] {
            std::vector<uint32_t> drawn;
            if (!window.ReadPixels(drawn) || drawn.size() != 800u * 600u) {
                return false;
            }
            const std::vector<uint32_t> shown = screen.Grab(800, 600);
            if (shown.size() != drawn.size()) {
                return false;
            }
            for (size_t i = 0; i < drawn.size(); ++i) {
                const uint32_t d = drawn[i]; // RGBA32 bytes: R first
                const uint32_t rgb = (d & 0xFFu) << 16 | (d & 0xFF00u) | (d >> 16 & 0xFFu);
                if (shown[i] != rgb) {
                    return false;
                }
            }
            return true;
        };
        bool shown = false;
        for (int i = 0; i < 200 && !shown; ++i) {
            app.Step(1.0 / 60);
            shown = shownAsTheGolden();
        }
        EXPECT_TRUE(shown) << "the window's frame never reached the X screen";
        frame.present = false;
        app.Step(1.0 / 60);
        enginetest::ExpectMatchesGolden(window, POOL_SOURCE_DIR "/tests/engine/ui/golden/scene.png", 12, 400);

        SDL_SetWindowSize(window.Window(), 640, 480);
        frame.present = true;
        bool resized = false;
        for (int i = 0; i < 400 && !resized; ++i) {
            app.Step(1.0 / 60);
            resized = window.Width() == 640 && window.Height() == 480;
        }
        ASSERT_TRUE(resized) << window.Width() << " x " << window.Height();
        std::vector<uint32_t> drawn;
        EXPECT_TRUE(window.ReadPixels(drawn));
        EXPECT_EQ(drawn.size(), 640u * 480u);
        Input::Reset();
    }
    SdlSystem::Shutdown();
}
