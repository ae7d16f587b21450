// The settings page from its template on the test clock: stored choices, their events, the links and the way to
// the free coins.
#include "tests/foundation/ui/PageFixture.h"
#include "tests/engine/render/support/GoldenImage.h"

#include "engine/core/Prefs.h"
#include "engine/core/Settings.h"
#include "engine/platform/PlatformShell.h"
#include "engine/ui/Selectable.h"
#include "lobby/settings/SettingsDialog.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

using namespace pagetest;

namespace {

using lobby::SettingsData;
using lobby::SettingsDialog;
namespace fs = std::filesystem;

// Gives each test an empty preferences file, a fake platform that notes opened links, and one
// configured and one missing link host. page and view stay null until Open, so a test that needs
// only SettingsData can do without the page.
class SettingsPageTest : public PageFixture {
protected:
    void SetUp() override {
        width = 1280;
        height = 720;
        PageFixture::SetUp();
        lobby::RegisterSettingsPage();
        // The process id in the name keeps test processes that run side by side from sharing a
        // file.
        prefsFile = fs::temp_directory_path() / ("pool_settings_prefs_" + std::to_string(::getpid()) + ".json");
        fs::remove(prefsFile);
        engine::Prefs::UseFile(prefsFile);
        // Starts with no stored key, so the defaults apply until a test stores something.
        engine::Prefs::DeleteAll();
        engine::Prefs::Save();
        engine::PlatformShell::Install(&platform);
        // Set before the page is loaded, because SettingsData takes its links from the environment
        // when it is made.
        setenv("POOL_TELEGRAM_HOST", "https://t.example/", 1);
        unsetenv("POOL_INSTAGRAM_HOST");
        ui::UIController::uiFactory();
        engine::ContentCatalogue::Shared().Instantiate("UIOverlay");
        Frame();
    }
    void TearDown() override {
        // The environment belongs to the whole process and would otherwise reach the tests that
        // follow.
        unsetenv("POOL_TELEGRAM_HOST");
        // The platform is a member of this fixture and dies with it, so the shell must let go of
        // the pointer first.
        engine::PlatformShell::Install(nullptr);
        PageFixture::TearDown();
        // Removed after the base has torn down, so that a save made on the way out would not leave
        // the file behind.
        fs::remove(prefsFile);
    }
    void Open() {
        page = Load<SettingsDialog>("Settings");
        ASSERT_TRUE(page);
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(0.5);
        view = page->view.Get();
        ASSERT_TRUE(view);
    }
    // What the preferences file on disk holds for `key`.
    nlohmann::json OnDisk(const std::string& key) const {
        std::ifstream in(prefsFile);
        // With exceptions off, a missing or half-written file gives a discarded value instead of a
        // throw, and the caller gets JSON null.
        nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_discarded()) {
            return nullptr;
        }
        for (const auto& [k, v] : j.items()) {
            if (k == key) {
                // Takes a bare value or one wrapped in an object: {"k": 0.25} and {"k": {"value":
                // 0.25}} both give 0.25. A key that is not there ends in the null below, which
                // fails the caller's is_number check.
                return v.is_object() && v.contains("value") ? v["value"] : v;
            }
        }
        return nullptr;
    }

    fs::path prefsFile;
    engine::FakePlatform platform;
    SettingsDialog* page = nullptr;
    lobby::SettingsView* view = nullptr;
};

TEST_F(SettingsPageTest, AFirstStartShowsEverythingOnAndFullVolumeAndMatchesTheGolden) {
    Open();
    EXPECT_TRUE(view->MusicToggle()->IsOn());
    EXPECT_TRUE(view->SoundToggle()->IsOn());
    EXPECT_TRUE(view->NotificationToggle()->IsOn());
    EXPECT_TRUE(view->VoiceChatToggle()->IsOn());
    EXPECT_FLOAT_EQ(view->MusicSlider()->Value(), 1.0f);
    EXPECT_FLOAT_EQ(view->SoundSlider()->Value(), 1.0f);
    EXPECT_FALSE(engine::Prefs::HasKey("settings_music_enabled")) << "binding saves nothing";
    // Moves one slider and one toggle off their defaults, so the picture shows both states of each
    // kind of control.
    view->MusicSlider()->SetValue(0.35f);
    view->SoundToggle()->SetIsOn(false);
    Run(0.3);
    enginetest::ExpectMatchesGolden(*renderer, POOL_SOURCE_DIR "/tests/lobby/settings/golden/settings.png", 8, 60);
}

TEST_F(SettingsPageTest, EveryControlStoresItsKeyOnDiskAtOnceAndRaisesItsEvent) {
    // Declared before listening, so it is destroyed after it: the subscriptions end while the list
    // they write to still exists.
    std::vector<std::string> heard;
    std::vector<engine::ScopedSubscription> listening;
    // Takes bool and float events alike by way of double. to_string writes six decimals and the
    // first four characters are kept: 0.25 becomes "0.250000" and then "0.25", true becomes
    // "1.00".
    const auto note = [&](auto& event, const char* name) {
        listening.emplace_back(event, event.Subscribe([&heard, name](auto v) {
            heard.push_back(std::string(name) + "=" + std::to_string(static_cast<double>(v)).substr(0, 4));
        }));
    };
    note(SettingsData::OnMusicEnabledChanged, "music");
    note(SettingsData::OnSoundEnabledChanged, "sound");
    note(SettingsData::OnMusicVolumeChanged, "musicVolume");
    note(SettingsData::OnSoundVolumeChanged, "soundVolume");
    note(SettingsData::OnNotificationEnabledChanged, "notification");
    note(SettingsData::OnVoiceChatEnabledChanged, "voice");
    Open();
    // One change of a control, the key it must store, the number expected on disk and the one
    // event expected.
    struct Case {
        std::function<void()> change;
        const char* key;
        double stored;
        const char* event;
    };
    // Each step differs from the value before it, starting from everything on and full volume, so
    // each is a real change. Music comes twice to cover both directions, off and on again.
    const Case cases[] = {
        {[&] { view->MusicToggle()->SetIsOn(false); }, "settings_music_enabled", 0, "music=0.00"},
        {[&] { view->SoundToggle()->SetIsOn(false); }, "settings_sound_enabled", 0, "sound=0.00"},
        {[&] { view->MusicSlider()->SetValue(0.25f); }, "settings_music_volume", 0.25, "musicVolume=0.25"},
        {[&] { view->SoundSlider()->SetValue(0.5f); }, "settings_sound_volume", 0.5, "soundVolume=0.50"},
        {[&] { view->NotificationToggle()->SetIsOn(false); }, "settings_notification_enabled", 0, "notification=0.00"},
        {[&] { view->VoiceChatToggle()->SetIsOn(false); }, "settings_voice_chat_enabled", 0, "voice=0.00"},
        {[&] { view->MusicToggle()->SetIsOn(true); }, "settings_music_enabled", 1, "music=1.00"},
    };
    for (const Case& c : cases) {
        // Drops what the earlier steps, and the opening of the page, may have raised.
        heard.clear();
        c.change();
        // Neither a frame nor a Save comes between the change and this read, so the control itself
        // must have written the file.
        ASSERT_TRUE(OnDisk(c.key).is_number()) << c.key << " is not on disk";
        EXPECT_NEAR(OnDisk(c.key).get<double>(), c.stored, 1e-6) << c.key;
        // The whole list is compared, so a second event or one from another setting fails as well.
        EXPECT_EQ(heard, std::vector<std::string>{c.event}) << c.key;
    }
    // The page is refilled from the stored choices when it opens again.
    page->GetGameObject()->SetActive(false);
    page->GetGameObject()->SetActive(true);
    // Voice chat was switched off and the sound volume set to 0.5 in the steps above; the defaults
    // would be on and 1.
    EXPECT_FALSE(view->VoiceChatToggle()->IsOn());
    EXPECT_FLOAT_EQ(view->SoundSlider()->Value(), 0.5f);
    // SaveAll writes every key once, without events.
    heard.clear();
    page->data->SaveAll();
    EXPECT_TRUE(heard.empty());
}

TEST_F(SettingsPageTest, AStoredValueOtherThanOneReadsAsOff) {
    // The toggles store 0 or 1. A 2 shows that the reading compares with 1 and does not take any
    // nonzero number as on.
    engine::Prefs::SetInt("settings_sound_enabled", 2);
    engine::Prefs::SetInt("settings_voice_chat_enabled", 1);
    const SettingsData data = SettingsData().Load();
    EXPECT_FALSE(data.soundEnabled);
    EXPECT_TRUE(data.voiceChatEnabled);
    // Music and the sound volume were never stored here, so they come from the defaults.
    EXPECT_TRUE(data.musicEnabled);
    EXPECT_FLOAT_EQ(data.soundVolume, 1.0f);
}

TEST_F(SettingsPageTest, TheLinksFollowTheConfiguredHostsAndAMissingOneDoesNothing) {
    Open();
    // The configured host ends in a slash and the link still has one slash before the name; the
    // host set further down has none and gets one.
    EXPECT_EQ(page->data->telegramUrl, "https://t.example/gamerackstorm");
    EXPECT_TRUE(page->data->instagramUrl.empty());
    view->TelegramButton()->onClick.Invoke();
    view->InstagramButton()->onClick.Invoke();
    // Both buttons were pressed but one link was opened, so an empty link never reaches the
    // platform.
    EXPECT_EQ(platform.openedUrls, std::vector<std::string>{"https://t.example/gamerackstorm"});
    // A SettingsData made now sees a host that was missing when the page opened.
    setenv("POOL_INSTAGRAM_HOST", "https://insta.example", 1);
    EXPECT_EQ(SettingsData().instagramUrl, "https://insta.example/rackstorm");
    unsetenv("POOL_INSTAGRAM_HOST");
}

TEST_F(SettingsPageTest, TheFreeCoinsButtonAsksForThatPageByNameOverThisOne) {
    // Recording starts before the click, so the request for the page and its outcome are both
    // caught.
    RecordEvents();
    Open();
    view->AccountButton()->onClick.Invoke();
    Run(0.5);
    // No free-coins page ships with this build yet: the stack says so and the settings page stays.
    EXPECT_NE(std::find(events.begin(), events.end(), "load:FreeCoins"), events.end());
    // The 0 at the end tells that the load gave no page.
    EXPECT_NE(std::find(events.begin(), events.end(), "loaded:FreeCoins:0"), events.end());
    EXPECT_EQ(CurrentName(), "Settings");
}

} // namespace
