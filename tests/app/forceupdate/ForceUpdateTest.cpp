/*
 * Checks the path from a version string to an update prompt: parsing and comparing versions,
 * judging an installed version against a release list, and opening the store page. The judgement
 * rests on the first part, since the installed text and a release's minimum and current values
 * must parse before they can be compared. The tests are mostly tables of rows, and they pin the
 * exact reason and log texts. Where a fake platform is used, its address is installed before the
 * call and taken out again while the object still exists.
 */
#include "app/forceupdate/ForceUpdateManager.h"
#include "app/forceupdate/ReleaseTypeResolver.h"
#include "app/forceupdate/SemanticVersion.h"
#include "app/forceupdate/StoreUpdateLauncher.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/platform/PlatformShell.h"

#include <gtest/gtest.h>

#include <cstdlib>

using app::ForceUpdateManager;
using app::SemanticVersion;

TEST(SemanticVersionTest, ParsingKeepsUpToFourWholeNumbersAndDropsSuffixes) {
    struct Case {
        std::optional<std::string> text;
        std::string printed; // "<invalid>" when it does not parse
    };
    for (const Case& c : std::vector<Case>{
             {"1.2", "1.2.0"},          {"1.2.3-beta", "1.2.3"},   {"1.2.3+7", "1.2.3"},   {" 1.4.2-rc1 ", "1.4.2"},
             {"1.2.3.4", "1.2.3.4"},   {"1.6.0.0", "1.6.0"},      {"7", "7.0.0"},         {"1. 2", "1.2.0"},
             {"1..2", "<invalid>"},    {"1.2.3.4.5", "<invalid>"}, {"1.a", "<invalid>"},  {"", "<invalid>"},
             {"   ", "<invalid>"},     {std::nullopt, "<invalid>"}, {"-1.2", "<invalid>"}, {"1.2.", "<invalid>"},
             {"2147483648", "<invalid>"}, {"1,2", "<invalid>"},
         }) {
        SCOPED_TRACE(c.text.value_or("(none)"));
        SemanticVersion v;
        // The output is checked after a failed parse too: it must then hold the invalid version,
        // which prints as "<invalid>".
        EXPECT_EQ(SemanticVersion::TryParse(c.text, v), c.printed != "<invalid>");
        EXPECT_EQ(v.ToString(), c.printed);
    }
}

TEST(SemanticVersionTest, OrderingAndEqualityOnlyBetweenValidVersions) {
    const auto v = [](const char* t) { return SemanticVersion::Parse(t); };
    EXPECT_TRUE(v("1.4.2") < v("1.5"));
    EXPECT_TRUE(v("1.6") == v("1.6.0.0"));
    EXPECT_TRUE(v("1.2.3.4") > v("1.2.3"));
    // Parts compare as numbers, so 10 is above 9; comparing the texts would put "1.10" first.
    EXPECT_TRUE(v("1.10") >= v("1.9"));
    EXPECT_EQ(v("2.0").CompareTo(v("2.0")), 0);
    EXPECT_EQ(v("1.2").GetHashCode(), v("1.2.0.0").GetHashCode());
    // An invalid version equals nothing, itself included, much like NaN, while ordering against
    // one throws.
    EXPECT_FALSE(SemanticVersion::Invalid() == SemanticVersion::Invalid());
    EXPECT_TRUE(SemanticVersion::Invalid() != SemanticVersion::Invalid());
    try {
        (void)(v("1.0") < SemanticVersion::Invalid());
        FAIL();
    } catch (const engine::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Cannot compare invalid SemanticVersion.");
    }
}

TEST(ForceUpdateManagerTest, TheDecisionFollowsTheReleaseOfThisChannel) {
    auto releases = [](std::vector<net::VersionRelease> list) {
        net::SettingsVersionModel m;
        m.releases.assign(list.begin(), list.end());
        return std::optional<net::SettingsVersionModel>(m);
    };
    // The entry of the other channel comes first with 9.0 for both values, so picking it by
    // mistake would force an update on every installed version below. The lower-case "myket" must
    // still match "MYKET". The second field is the current version and the third the minimum.
    const auto standard = releases({{"CAFEBAZAAR", "9.0", "9.0", false}, {"myket", "1.6", "1.5", true}});
    struct Case {
        std::optional<net::SettingsVersionModel> settings;
        std::string installed;
        bool forced, optional, withRelease;
        std::string reason;
    };
    engine::LogCapture log;
    // The minimum is judged first and being equal to it is enough: 1.4.2 is below 1.5 and is
    // forced, 1.5.0 is not, but it is below 1.6 and so gets the optional offer. Missing or
    // unreadable data ends in no update, with the reason saying which part was missing.
    for (const Case& c : std::vector<Case>{
             {standard, "1.4.2", true, false, true, "Installed 1.4.2 is below minimum 1.5.0 for 'MYKET'."},
             {standard, "1.4.2-rc1", true, false, true, "Installed 1.4.2 is below minimum 1.5.0 for 'MYKET'."},
             {standard, "1.5.0", false, true, true,
              "Installed 1.5.0 is below current 1.6.0 for 'MYKET'; optional update available."},
             {standard, "1.6.0.0", false, false, true, "Installed 1.6.0 meets minimum requirements for 'MYKET'."},
             {releases({{"MYKET", "2.0", "abc", false}}), "1.0", false, true, true,
              "Installed 1.0.0 is below current 2.0.0 for 'MYKET'; optional update available."},
             {releases({{"MYKET", "zz", " ", false}}), "1.0", false, false, true,
              "Installed 1.0.0 meets minimum requirements for 'MYKET'."},
             {releases({{"", "9", "9", false}}), "1.0", false, false, false,
              "No release entry for type 'MYKET'; skipping force-update check."},
             {releases({}), "1.0", false, false, false, "No releases payload present; skipping force-update check."},
             {std::nullopt, "1.0", false, false, false, "No releases payload present; skipping force-update check."},
             {standard, "one", false, false, false,
              "Installed version 'one' is not a valid semantic version; skipping force-update check."},
         }) {
        SCOPED_TRACE(c.installed + " " + c.reason);
        const app::ForceUpdateResult r = ForceUpdateManager::Evaluate(c.settings, c.installed, "MYKET");
        EXPECT_EQ(r.ForceUpdateRequired, c.forced);
        EXPECT_EQ(r.OptionalUpdateAvailable, c.optional);
        EXPECT_EQ(r.Release.has_value(), c.withRelease);
        EXPECT_EQ(r.Reason, c.reason);
    }
    // An unreadable minimum switches off only the forced update; the same row still offers 2.0.0
    // as optional.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ForceUpdateManager] Release 'MYKET' has invalid 'min' value "
                                                         "'abc'; ignoring force-update gate."));
    EXPECT_EQ(ForceUpdateManager::FindRelease(standard->releases, std::string("Myket"))->current, "1.6");
    EXPECT_FALSE(ForceUpdateManager::FindRelease(standard->releases, std::string("")));
    EXPECT_FALSE(ForceUpdateManager::FindRelease(standard->releases, std::nullopt));
    EXPECT_STREQ(app::ReleaseTypeResolver::Current, "MYKET");

    // The platform's own version.
    engine::FakePlatform platform;
    engine::PlatformShell::Install(&platform);
    platform.version = "1.5.1";
    // Without an explicit version or channel, 1.5.1 from the platform lies between 1.5 and 1.6 of
    // the "myket" entry, hence optional.
    EXPECT_TRUE(ForceUpdateManager::Evaluate(standard).OptionalUpdateAvailable);
    engine::PlatformShell::Install(nullptr);
}

TEST(StoreUpdateLauncherTest, TheStoreLinkFirstThenTheWebPage) {
    struct Case {
        std::string package;
        bool storeOpens;
        const char* host; // the setting, or none
        std::vector<std::string> opened;
    };
    for (const Case& c : std::vector<Case>{
             {"ir.example.pool", true, nullptr, {"myket://details?id=ir.example.pool"}},
             {"ir.example.pool", false, nullptr,
              {"myket://details?id=ir.example.pool", "https://myket.ir/app/ir.example.pool"}},
             {"ir.example.pool", false, "store.test",
              {"myket://details?id=ir.example.pool", "https://store.test/app/ir.example.pool"}},
             {"", true, nullptr, {}},
         }) {
        SCOPED_TRACE(c.package + (c.storeOpens ? " store" : " web"));
        engine::FakePlatform platform;
        platform.packageId = c.package;
        platform.openSucceeds = c.storeOpens;
        engine::PlatformShell::Install(&platform);
        if (c.host) {
            // The last argument replaces a value that is already set. The rows without a host
            // remove the variable, so that they see the default host.
            setenv("POOL_STORE_WEB_HOST", c.host, 1);
        } else {
            unsetenv("POOL_STORE_WEB_HOST");
        }
        engine::LogCapture log;
        app::StoreUpdateLauncher::LaunchUpdate();
        EXPECT_EQ(platform.openedUrls, c.opened);
        // The warning is due whenever the number of opened addresses is not one: two when the
        // store link was refused, none when the package id is empty.
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "falling back to web URL") ||
                      log.Contains(engine::LogLevel::Warning, "Falling back to web URL"),
                  c.opened.size() != 1);
        engine::PlatformShell::Install(nullptr);
    }
    // The environment belongs to the whole process and would reach later tests.
    unsetenv("POOL_STORE_WEB_HOST");
}
