/*
 * Walks the entries of catalogue.json and loads each one of type "asset" through the shared
 * content catalogue, expecting every load to succeed and no error to be logged. The content types
 * are registered first, then an application is set up on a manual clock, and only then does the
 * catalogue open. The keys come from parsing the JSON file directly, while the loading goes
 * through the engine.
 */
#include "economy/cells/ItemCells.h"
#include "economy/missions/MissionsDialog.h"
#include "foundation/audio/AudioContentTypes.h"
#include "foundation/effects/EffectContentTypes.h"
#include "foundation/widgets/WidgetComponents.h"
#include "foundation/emotes/EmotePlayers.h"
#include "hud/tutorialhints/FingerGestureHint.h"
#include "lobby/achievements/AchievementsDialog.h"
#include "lobby/leaderboard/LeaderboardDialog.h"
#include "match/pocket/PocketSelectionVisualSettings.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/render/SdlSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

// Every shipped data asset loads with the game's classes registered, and names only what the catalogue has.
TEST(DataAssetsContentTest, EveryShippedDataAssetLoads) {
    ASSERT_TRUE(engine::SdlSystem::InitVideo());
    RedesignScripts::EffectManager::RegisterEffectContentTypes();
    RedesignScripts::AudioManager::RegisterAudioContentTypes();
    hud::RegisterEmoteContentTypes();
    economy::RegisterItemCellContentTypes();
    match::PocketSelectionVisualSettings::RegisterContentType();
    hud::FingerGestureHintSettings::RegisterContentType();
    foundation::RegisterWidgetComponents();
    lobby::RegisterLeaderboardPage();
    lobby::RegisterAchievementsPage();
    economy::RegisterMissionsPage();
    engine::ManualClock clock;
    engine::Application app{&clock};
    // Capture starts before the catalogue opens, so errors from opening it count against the check
    // at the end as well.
    engine::LogCapture log;
    const std::filesystem::path root = std::filesystem::path(POOL_SOURCE_DIR) / "content";
    auto& cat = engine::ContentCatalogue::Shared();
    ASSERT_TRUE(cat.Open(root));
    const nlohmann::json entries = nlohmann::json::parse(std::ifstream(root / "catalogue.json"))["entries"];
    int assets = 0;
    for (const auto& [key, entry] : entries.items()) {
        // An entry with no type reads as an empty string and is skipped.
        if (entry.value("type", "") != "asset") {
            continue;
        }
        ++assets;
        auto h = cat.Load(key, engine::AssetType::Object);
        EXPECT_TRUE(h->Succeeded()) << key << ": " << h->Error();
        h->Release();
    }
    // Without this floor the test would pass when the loop matched no entries at all.
    EXPECT_GE(assets, 10);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
    app.Step(0.01);
    cat.Close();
}
