/*
 * Checks how the init data supplied by a messenger host is read through the installed platform and
 * how a probe component logs it. A test installs a platform object, runs a small application frame
 * by frame and compares the probe's log lines frame by frame. The installed platform is global, so
 * it is set before the frames run and taken out again after each test.
 */
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"
#include "net/auth/BaleBridge.h"
#include "net/auth/BaleBridgeProbe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Tavrin::Network::Auth::BaleBridge;
using Tavrin::Network::Auth::BaleBridgeProbe;

class BaleBridgeTest : public ::testing::Test {
protected:
    // The shell is given a raw pointer to an object owned by the test, so it is cleared before a
    // later test could reach one that is gone.
    void TearDown() override { engine::PlatformShell::Install(nullptr); }

    // The probe's lines over `frames` frames, the probe made before the first.
    std::vector<std::vector<std::string>> LinesPerFrame(bool logOnStart, int frames) {
        engine::ManualClock clock;
        engine::Application app(&clock);
        engine::LogCapture log;
        engine::GameObject::Create("BaleBridgeProbe")->AddComponent<BaleBridgeProbe>()->logOnStart = logOnStart;
        std::vector<std::vector<std::string>> perFrame;
        for (int i = 0; i < frames; ++i) {
            // Cleared before each step, so a line is credited to the frame that wrote it.
            log.Clear();
            app.Step(0.016);
            std::vector<std::string> lines;
            for (const auto& text : log.Texts(engine::LogLevel::Info)) {
                // rfind with position 0 can match only at the start, which makes this a prefix
                // test that drops other components' lines.
                if (text.rfind("[BaleBridgeProbe]", 0) == 0) {
                    lines.push_back(text);
                }
            }
            perFrame.push_back(lines);
        }
        return perFrame;
    }

    engine::FakePlatform platform;
};

TEST_F(BaleBridgeTest, WithoutAMessengerHostTheDataIsEmptyAndLoggedOneFrameAfterStart) {
    engine::DesktopPlatform desktop;
    EXPECT_EQ(desktop.MessengerInitData(), std::nullopt);
    engine::PlatformShell::Install(&desktop);
    EXPECT_EQ(BaleBridge::GetWebAppInitData(), "");
    EXPECT_EQ(BaleBridge::GetInitData(), "");

    auto frames = LinesPerFrame(true, 3);
    EXPECT_TRUE(frames[0].empty()) << "the probe yields once to the frame loop first";
    EXPECT_EQ(frames[1], (std::vector<std::string>{"[BaleBridgeProbe] initData.length=0",
                                                   "[BaleBridgeProbe] initData.preview=(empty)",
                                                   "[BaleBridgeProbe] initData.full="}));
    EXPECT_TRUE(frames[2].empty());
}

TEST_F(BaleBridgeTest, SwitchedOffItLogsNothing) {
    platform.messengerInitData = "auth_date=1";
    engine::PlatformShell::Install(&platform);
    for (const auto& lines : LinesPerFrame(false, 3)) {
        EXPECT_TRUE(lines.empty());
    }
}

TEST_F(BaleBridgeTest, AHostsDataIsMeasuredPreviewedAndLoggedWithItsSignatureMasked) {
    struct Case {
        std::string data;
        std::string length, preview, full;
    };
    std::string long200(200, 'a');
    // 159 ASCII units, then a character outside the basic plane (two UTF-16 units): it does not fit the preview.
    std::string pair = std::string(159, 'b') + "\xF0\x9F\x8E\xB1" + "c";
    std::string persian = "user=%7B%7D&first=" + std::string("\xD8\xB9\xD9\x84\xDB\x8C"); // 3 Persian letters
    // Lengths count UTF-16 units of the data before masking: the emoji case has 159 + 2 + 1 = 162.
    // Its preview stops at 159, because the pair would need units 160 and 161 and the limit is
    // 160. The Persian case has 18 + 3 = 21. Masking goes by the exact key followed by "=", so
    // "hashes=x" and a bare "hash" stay as they are.
    std::vector<Case> cases = {
        {"query_id=AAH&user=%7B%22id%22%3A42%7D&auth_date=1700000000&hash=9f86d081",
         "72", "query_id=AAH&user=%7B%22id%22%3A42%7D&auth_date=1700000000&hash=[redacted]",
         "query_id=AAH&user=%7B%22id%22%3A42%7D&auth_date=1700000000&hash=[redacted]"},
        {"signature=s1&hash=h2&phone=09121234567", "38", "signature=[redacted]&hash=[redacted]&phone=[redacted]",
         "signature=[redacted]&hash=[redacted]&phone=[redacted]"},
        {long200, "200", std::string(160, 'a'), long200},
        {pair, "162", std::string(159, 'b'), pair},
        {persian, "21", persian, persian},
        {"hashes=x&hash", "13", "hashes=x&hash", "hashes=x&hash"},
    };
    for (const auto& c : cases) {
        platform.messengerInitData = c.data;
        engine::PlatformShell::Install(&platform);
        EXPECT_EQ(BaleBridge::GetWebAppInitData(), c.data);
        EXPECT_EQ(BaleBridge::GetInitData(), c.data);
        // Two frames are enough, since the probe writes its three lines in the second.
        auto frames = LinesPerFrame(true, 2);
        EXPECT_EQ(frames[1], (std::vector<std::string>{"[BaleBridgeProbe] initData.length=" + c.length,
                                                       "[BaleBridgeProbe] initData.preview=" + c.preview,
                                                       "[BaleBridgeProbe] initData.full=" + c.full}))
            << c.data;
    }
}

} // namespace
