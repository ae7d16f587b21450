/*
 * Checks the app's small helpers for links, versions, connectivity and notifications against a
 * fake platform. The fixture installs that platform as the shared shell before each test and takes
 * it out afterwards, so the resolver and the notification calls stay inside the process.
 * Components run on a loop stepped by hand over a manual clock, which makes delays exact. Captured
 * log lines are part of what is checked, because several helpers report bad input there instead of
 * throwing.
 */
#include "app/utilities/DeepLinkData.h"
#include "app/utilities/DeepLinkExtensions.h"
#include "app/utilities/DeepLinkManager.h"
#include "app/utilities/DeviceLocalNotification.h"
#include "app/utilities/InternetReachabilityChecker.h"
#include "app/utilities/RDUtils.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace app;

namespace {

class UtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::PlatformShell::Install(&platform); }
    void TearDown() override {
        // The shell was given the address of a member of this fixture, which would dangle once the
        // test object is gone.
        engine::PlatformShell::Install(nullptr);
        // The environment belongs to the whole process; an address left set would break the unset
        // case of the share link test when the tests are repeated.
        unsetenv("POOL_PRODUCT_SITE_URL");
    }
    // Declared before the loop that takes its address, so it is built first and destroyed after
    // it.
    engine::ManualClock clock;
    engine::Application loop{&clock};
    engine::FakePlatform platform;
    engine::LogCapture log;
};

} // namespace

TEST_F(UtilitiesTest, ShareLinksAreBuiltOnTheProductSiteWithEncodedValues) {
    // Has to run before the address is set: without one no link is built, and a warning says why.
    EXPECT_EQ(DeepLinkManager::ShareLinkGame("Pool8", "42"), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No product site address is set"));
    setenv("POOL_PRODUCT_SITE_URL", "https://pool.example/", 1);
    struct Case {
        std::string game, match, link;
    };
    // The game name is put in lower case and then percent-encoded byte by byte in UTF-8. Encoding
    // keeps the & and = of the second name inside its value, where they would otherwise start a
    // parameter of their own. An empty match keeps its parameter, and the slash ending the site
    // address is not doubled.
    for (const Case& c : std::vector<Case>{
             {"Pool8", "42", "https://pool.example/deep/?env=d&gameName=pool8&matchId=42&path=watch"},
             {"Eight Ball&x=1", "m 1#2", "https://pool.example/deep/?env=d&gameName=eight%20ball%26x%3D1&matchId=m%201%232&path=watch"},
             {"بیلیارد", "", "https://pool.example/deep/?env=d&gameName=%D8%A8%DB%8C%D9%84%DB%8C%D8%A7%D8%B1%D8%AF&matchId=&path=watch"},
         }) {
        EXPECT_EQ(DeepLinkManager::ShareLinkGame(c.game, c.match), c.link);
    }
}

TEST_F(UtilitiesTest, TheDeepLinkPathIsTheFirstSegmentAfterTheBase) {
    const std::string root = "https://pool.example/deep/";
    struct Case {
        std::optional<std::string> url, base;
        std::string path;
        bool logged;
    };
    // A segment counts only when a slash closes it: abc/def gives abc, while abc alone gives no
    // path and logs an error, as do a missing url and an empty base. In the last case the base
    // occurs twice, and the text after its first occurrence is used.
    for (const Case& c : std::vector<Case>{{root + "abc/def", root, "abc", false},
                                           {root + "abc", root, "", true},
                                           {std::nullopt, root, "", true},
                                           {root + "abc/def", std::string(), "", true},
                                           {root + "x/" + root + "y", root, "x", false}}) {
        // Without this an error from an earlier case would satisfy the log check of a later one.
        log.Clear();
        EXPECT_EQ(DeepLinkExtensions::GetDeepLinkPath(c.url, c.base), c.path) << c.url.value_or("(none)");
        EXPECT_EQ(log.Contains(engine::LogLevel::Error, "[DeepLinkManager]-><color=red>[Can't Detect Path In DeepLink : "),
                  c.logged);
    }
    auto decoded = DeepLinkExtensions::DecodeDeepLink<DeepLinkData>(R"({"target":"shop","action":"open","data":"7"})");
    ASSERT_TRUE(decoded.Ok());
    EXPECT_EQ(decoded->target, "shop");
    EXPECT_EQ(decoded->data, "7");
    // Text that is not JSON comes back as a failed result, so callers test Ok before they read the
    // value.
    EXPECT_FALSE(DeepLinkExtensions::DecodeDeepLink<DeepLinkData>("{not json").Ok());
}

TEST_F(UtilitiesTest, VersionsCompareAsNumbersAndBadTextDoesNotThrow) {
    struct Case {
        std::string a, b;
        int result;
    };
    // Parts compare as numbers, so 1.10 is newer than 1.9, and absent parts count as zero, so 1.2
    // equals 1.2.0.0. One part or five is not a version: 1 against 0.9 gives -1 although it is the
    // larger number. A result of -1 therefore means older or unreadable on either side.
    for (const Case& c : std::vector<Case>{{"1.2", "1.2", 0},       {"1.10", "1.9", 1},   {"1.9", "1.10", -1},
                                           {"1.2", "1.2.0.0", 0},   {"2.0.1", "2.0", 1},  {"abc", "1.0", -1},
                                           {"1.0", "1.0.0.0.0", -1}, {"1", "0.9", -1}}) {
        EXPECT_EQ(RDUtils::versionCompare(c.a, c.b), c.result) << c.a << " vs " << c.b;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[RDUtils] Not a version: 'abc'."));
}

TEST_F(UtilitiesTest, TheProbeIsOnlineOnlyWhenTheNameResolvesToAnAddress) {
    // The second host resolves but has no address, and dns.unknown, asked for below, is left out
    // of the table; both must count as offline.
    platform.hosts = {{"dns.ok", {"192.0.2.1"}}, {"dns.empty", {}}};
    engine::GameObject* go = engine::GameObject::Create("[Internet Reachability]");
    auto* checker = go->AddComponent<InternetReachabilityChecker>();
    // The component is reachable through Instance as soon as it is added, before any frame.
    EXPECT_EQ(InternetReachabilityChecker::Instance.Get(), checker);
    struct Case {
        std::string host;
        bool online;
    };
    for (const Case& c : std::vector<Case>{{"dns.ok", true}, {"dns.empty", false}, {"dns.unknown", false}}) {
        checker->hostnameToResolve = {c.host};
        std::vector<bool> reports;
        auto id = checker->OnComplete.Subscribe([&](bool online) { reports.push_back(online); });
        checker->CheckInternetConnectivityAsync();
        // The answer arrives through the loop, so a few frames pass before the reports are read.
        for (int i = 0; i < 5; ++i) {
            loop.Step(0.1);
        }
        // Comparing the whole list also proves that one check reports exactly once.
        EXPECT_EQ(reports, std::vector<bool>{c.online}) << c.host;
        EXPECT_EQ(checker->IsOnline(), c.online);
        EXPECT_TRUE(log.Contains("[Internet Reachability]->[<color=yellow>Check DNS: " + c.host + "</color>]"));
        // The handler refers to this round's list, so it must be gone before the list is.
        checker->OnComplete.Unsubscribe(id);
    }
    engine::Object::Destroy(go);
}

TEST_F(UtilitiesTest, NotificationsGoOutOnTheAppsChannelAndTheDeepLinkStartDoesNotEndTheApp) {
    // The list is static and may still hold channels from an earlier test, which would upset the
    // count below.
    DeviceLocalNotification::registeredChannels.clear();
    engine::GameObject* go = engine::GameObject::Create("[Notifications]");
    auto* notifications = go->AddComponent<DeviceLocalNotification>();
    ASSERT_EQ(DeviceLocalNotification::registeredChannels.size(), 1u);
    EXPECT_EQ(DeviceLocalNotification::registeredChannels[0].group, "Morvix");
    // The entry reaches the platform within the call, without a frame, and its time in Unix
    // milliseconds is passed on unchanged.
    notifications->AddQueueLocalNotification({"بازی", "نوبت شماست", "x"}, 1700000123000);
    ASSERT_EQ(platform.notifications.size(), 1u);
    EXPECT_EQ(platform.notifications[0].channel, "channel_id");
    EXPECT_EQ(platform.notifications[0].title, "بازی");
    EXPECT_EQ(platform.notifications[0].body, "نوبت شماست");
    EXPECT_EQ(platform.notifications[0].fireAtUnixMs, 1700000123000);
    EXPECT_TRUE(log.Contains("Add Queue Local Notification Android"));

    auto* links = go->AddComponent<DeepLinkManager>();
    loop.Step(0.1); // started
    EXPECT_EQ(DeepLinkManager::instance.Get(), links);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[DeepLinkManager] Deep links are not handled."));
    // Set by hand to stand for a received link; Run then clears it after a delay of about a
    // second.
    links->receivedDeeplink = true;
    links->Run();
    // The checks sit at 0.9 s and 1.1 s, on either side of one second, so rounding in the summed
    // steps cannot decide the result.
    for (int i = 0; i < 9; ++i) {
        loop.Step(0.1);
    }
    EXPECT_TRUE(links->receivedDeeplink) << "0.9 s";
    loop.Step(0.2);
    EXPECT_FALSE(links->receivedDeeplink);
    engine::Object::Destroy(go);
}
