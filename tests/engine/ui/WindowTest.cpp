#include "GoldenImage.h"
#include "GoldenScene.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/input/Input.h"
#include "engine/render/SdlSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/ui/MediaFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string FindXvfb() {
    for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
        if (::access(p, X_OK) == 0) {
            return p;
        }
    }
    return {};
}

// Starts Xvfb on the first display number that nobody uses; stops it when done.
class Xvfb {
public:
    explicit Xvfb(const std::string& binary) {
        for (int n = 90 + static_cast<int>(::getpid() % 200); n < 600; ++n) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock") || fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                continue;
            }
            const std::string display = ":" + std::to_string(n);
            pid_ = ::fork();
            if (pid_ == 0) {
                ::execl(binary.c_str(), binary.c_str(), display.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                        static_cast<char*>(nullptr));
                ::_exit(127);
            }
            for (int i = 0; i < 100; ++i) {
                if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                    display_ = display;
                    return;
                }
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break; // lost the race for this number: try the next one
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid_ > 0) {
                Stop();
            }
        }
    }
    ~Xvfb() { Stop(); }
    const std::string& Display() const { return display_; }

private:
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    pid_t pid_ = -1;
    std::string display_;
};

} // namespace

TEST(WindowTest, TheGoldenSceneInARealWindowMatchesTheOffscreenGolden) {
    const std::string binary = FindXvfb();
    if (binary.empty()) {
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb); the window test needs an X server";
    }
    Xvfb server(binary);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(SdlSystem::InitVideo());
    {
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
        frame.present = false;
        enginetest::BuildGoldenScene();
        app.Step(1.0 / 60);
        app.Step(1.0 / 60);
        const auto diff =
            enginetest::CompareWithGolden(window, POOL_SOURCE_DIR "/tests/engine/ui/golden/scene.png", 12, 400);
        window.EndFrame();
        ASSERT_TRUE(diff.sameSize) << diff.message;
        EXPECT_LE(diff.pixelsOver, 400) << diff.message << " max delta " << diff.maxChannelDelta;
        Input::Reset();
    }
    SdlSystem::Shutdown();
}
