/*
 * Starts a private X server, opens a software-rendered window on it, draws the shared widget scene
 * and compares it with a golden image, then clicks a tab through the X server and checks the id
 * the tab bar reports. Set-up goes from the outside in: display, environment, SDL video, window,
 * application, content, scene. Frames normally pass through `step`, which advances the application
 * and then ends the window's frame; the compared frame is split so that the picture is read
 * between the two.
 */
#include "GoldenImage.h"
#include "WidgetScene.h"
#include "XScreen.h"
#include "Xvfb.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Paths.h"
#include "engine/input/Input.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/MediaFrame.h"
#include "foundation/widgets/UITabBar.h"
#include "foundation/widgets/WidgetComponents.h"
#include "net/auth/Authenticator.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

TEST(WidgetWindowTest, TheWidgetsInARealWindowMatchTheirGoldenAndATabAnswersARealClick) {
    const std::string binary = enginetest::FindXvfb();
    if (binary.empty()) {
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
    }
    enginetest::Xvfb server(binary, "1280x720x24");
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    // SDL reads both variables when its video starts, so they must be set before InitVideo.
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(SdlSystem::InitVideo());
    // The process id keeps runs at the same time out of each other's folder.
    const fs::path data = fs::temp_directory_path() / ("pool_widget_window_" + std::to_string(::getpid()));
    Paths::SetPersistentDataPath(data);
    {
        WindowRenderer::Options o;
        o.width = 1280;
        o.height = 720;
        o.resizable = false;
        o.software = true;
        WindowRenderer window(o);
        ASSERT_TRUE(window.Ok()) << window.Error();
        ManualClock clock;
        Application app(&clock);
        Input::Reset();
        EventSystem::Reset();
        MediaFrame frame(app, window);
        frame.present = false;
        foundation::RegisterWidgetComponents();
        ASSERT_TRUE(ContentCatalogue::Shared().Open(fs::path(POOL_SOURCE_DIR) / "content"));
        auto step = [&](double dt) {
            app.Step(dt);
            window.EndFrame();
        };
        widgettest::BuildWidgetScene(step);
        app.Step(0); // the same moment again, drawn for the comparison
        enginetest::ExpectMatchesGolden(window, POOL_SOURCE_DIR "/tests/foundation/widgets/golden/widgets.png", 12,
                                        400);
        // Closes the compared frame, which was advanced by app.Step alone.
        window.EndFrame();

        // A real click on the third tab ("قاب‌ها") through the X server.
        auto* bar = GameObject::FindObjectOfType<foundation::UITabBar>();
        ASSERT_TRUE(bar);
        std::vector<std::string> chosen;
        bar->TabSelected.Subscribe([&](const std::string& id) { chosen.push_back(id); });
        Input::SetPollSdl(true);
        enginetest::XScreen mouse(server.Display());
        ASSERT_TRUE(mouse.Ok());
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(window.Window(), &wx, &wy);
        step(0.6); // past the shared click cooldown
        mouse.MoveTo(wx + 540, wy + 54); // the third tab's centre, from the window's top-left
        // Five frames let the pointer's move arrive before the button goes down.
        for (int i = 0; i < 5; ++i) {
            step(1.0 / 60);
        }
        mouse.Left(true);
        step(1.0 / 60);
        mouse.Left(false);
        // Waits at most 30 frames, half a second of application time, and stops at the first
        // selection; with none, the list stays empty and the expectation fails.
        for (int i = 0; i < 30 && chosen.empty(); ++i) {
            step(1.0 / 60);
        }
        EXPECT_EQ(chosen, std::vector<std::string>{"frames"});
        Tavrin::Network::Auth::Authenticator::Reset();
        ContentCatalogue::Shared().Close();
        Input::Reset();
    }
    // The block above has ended, so the window and application are gone before SDL shuts down.
    fs::remove_all(data);
    Paths::Reset();
    SdlSystem::Shutdown();
}
