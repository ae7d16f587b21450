/*
 * Checks the desktop platform layer and how PlatformShell swaps it for a fake. Host lookups answer
 * through a callback that runs during Application::Step, so the lookup test has to step an app
 * before it can see a result. FakePlatform records requests such as opened addresses and
 * notifications in plain members, which lets the test count them without touching the desktop.
 */
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace engine;

TEST(PlatformTest, OnlySafeAddressesAreHandedToTheDesktop) {
    EXPECT_TRUE(IsOpenableUrl("https://example.org/path?x=1"));
    EXPECT_TRUE(IsOpenableUrl("myket://details?id=com.game"));
    EXPECT_FALSE(IsOpenableUrl("--help"));
    EXPECT_FALSE(IsOpenableUrl("file:///etc/passwd"));
    EXPECT_FALSE(IsOpenableUrl("https://x.org/a b"));
    EXPECT_FALSE(IsOpenableUrl("javascript:alert(1)"));
    EXPECT_FALSE(IsOpenableUrl("no-scheme"));
    DesktopPlatform desktop;
    LogCapture log;
    // OpenUrl refuses the address itself and logs a warning, so nothing is launched here.
    EXPECT_FALSE(desktop.OpenUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "refusing"));
}

TEST(PlatformTest, DesktopAnswersAboutItself) {
    DesktopPlatform desktop("1.0.6", "com.example.pool");
    EXPECT_EQ(desktop.AppVersion(), "1.0.6");
    std::string id = desktop.DeviceUniqueId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(desktop.DeviceUniqueId(), id);
    ::setenv("LC_ALL", "fa_IR.UTF-8", 1);
    // The locale is read at the time of the call, so the answer follows LC_ALL without a new
    // DesktopPlatform.
    EXPECT_EQ(desktop.SystemLanguage(), "Persian");
    ::setenv("LC_ALL", "C", 1);
    EXPECT_EQ(desktop.SystemLanguage(), "English");
    ::unsetenv("LC_ALL");
    bool sawLoopback = false;
    for (const auto& i : desktop.NetworkInterfaces()) {
        sawLoopback |= i.type == NetworkInterfaceType::Loopback;
    }
    EXPECT_TRUE(sawLoopback);
    EXPECT_FALSE(desktop.VpnTransportActive());
}

TEST(PlatformTest, HostLookupsAnswerOnTheFrameLoop) {
    ManualClock clock;
    Application app(&clock);
    DesktopPlatform desktop;
    bool answered = false;
    std::vector<std::string> addresses;
    desktop.ResolveHost("localhost", [&](std::vector<std::string> a, std::string) {
        answered = true;
        addresses = std::move(a);
    });
    // The lookup runs on its own thread; its answer arrives in a later frame.
    for (int i = 0; i < 500 && !answered; ++i) {
        // 500 passes of 10 ms give the lookup at least 5 seconds before the test gives up.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        app.Step(1.0 / 60.0);
    }
    ASSERT_TRUE(answered);
    EXPECT_FALSE(addresses.empty());

    FakePlatform fake;
    fake.hosts["api.example"] = {"10.0.0.1"};
    // The fake is a local passed by address, so Install(nullptr) has to follow before it goes out
    // of scope; that brings a DesktopPlatform back.
    PlatformShell::Install(&fake);
    std::string error;
    PlatformShell::Current().ResolveHost("missing.example", [&](std::vector<std::string>, std::string e) { error = e; });
    // The fake also holds its answer back until the next frame, so the callback doesn't run inside
    // ResolveHost.
    EXPECT_TRUE(error.empty());
    app.Step(1.0 / 60.0);
    EXPECT_FALSE(error.empty());
    PlatformShell::Current().OpenUrl("myket://comment?id=x");
    PlatformShell::Current().ScheduleNotification({1, "channel_id", "Morvix", "title", "body", 0});
    PlatformShell::Current().Quit();
    EXPECT_EQ(fake.openedUrls.size(), 1u);
    EXPECT_EQ(fake.notifications.size(), 1u);
    EXPECT_EQ(fake.quitCalls, 1);
    PlatformShell::Install(nullptr);
    DesktopPlatform* desktopNow = dynamic_cast<DesktopPlatform*>(&PlatformShell::Current());
    EXPECT_NE(desktopNow, nullptr);
}
