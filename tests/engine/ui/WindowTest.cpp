/*
 * Draws the golden scene in an X window on a virtual server and compares it with the stored
 * picture. The server must be running and the environment set before the video starts; the test is
 * skipped where Xvfb is not installed.
 */
#include "GoldenImage.h"
#include "GoldenScene.h"
#include "Xvfb.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/MediaFrame.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(WindowTest, TheGoldenSceneInARealWindowMatchesTheOffscreenGolden) {
    const std::string binary = enginetest::FindXvfb();
    if (binary.empty()) {
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
    }
    enginetest::Xvfb server(binary);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    // SDL reads these variables when its video starts, so they must be set before InitVideo().
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(SdlSystem::InitVideo());
    {
        // This inner scope destroys the window, application and frame before the video is shut
        // down.
        WindowRenderer::Options o;
        o.width = 800;
        o.height = 600;
        o.resizable = false;
        o.software = true; // the same rasteriser as the offscreen golden
        WindowRenderer window(o);
        ASSERT_TRUE(window.Ok()) << window.Error();
        ASSERT_EQ(window.Width(), 800);
        ASSERT_EQ(window.Height(), 600);
        ManualClock clock;
        Application app(&clock);
        Input::Reset();
        MediaFrame frame(app, window);
        // The steps draw without presenting, so the pixels can be compared first; the frame is
        // ended by hand afterwards.
        frame.present = false;
        enginetest::BuildGoldenScene();
        app.Step(1.0 / 60);
        app.Step(1.0 / 60);
        enginetest::ExpectMatchesGolden(window, POOL_SOURCE_DIR "/tests/engine/ui/golden/scene.png", 12, 400);
        window.EndFrame();
        Input::Reset();
    }
    SdlSystem::Shutdown();
}
