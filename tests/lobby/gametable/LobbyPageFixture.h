/*
 * Prepares what the lobby's game table pages expect at start-up and takes it down again after each
 * test. SetUp points the data path at a private folder before the fake platform, the currencies
 * and the app state are put in place, and tests then fill the local database through SetLevel and
 * StoreTables. Pages opened afterwards read that data and reach the same app state through the
 * registered route context. The paths, platform and route context are process-wide, so TearDown
 * resets them before it deletes the folder.
 */
#pragma once

#include "tests/foundation/ui/PageFixture.h"

#include "engine/core/Paths.h"
#include "engine/platform/PlatformShell.h"
#include "engine/tween/Tween.h"
#include "foundation/currency/Configuration.h"
#include "foundation/currency/Economy.h"
#include "foundation/events/Simulation.h"
#include "foundation/models/TableItem.h"
#include "foundation/state/AppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "lobby/gametable/GameTablesDialog.h"

#include <filesystem>
#include <string>
#include <vector>

namespace lobbytest {

namespace ui = Zolt::UI::Controller;

using Tavrin::Network::Api::TableItem;
using UserQ = foundation::LocalDB::Queries::User;
using SettingsQ = foundation::LocalDB::Queries::Settings;

inline TableItem Table(std::string key, int fee, int level, bool online = true, std::string name = "",
                       int prize = 0) {
    TableItem t;
    t.key = std::move(key);
    // The label is built from t.key because key has already been moved from.
    t.name = name.empty() ? "میز " + t.key : std::move(name);
    t.entryFee = fee;
    // A prize of 0 means twice the fee, so Table("table02", 500, 2) wins 1000; a prize of exactly
    // zero cannot be asked for here.
    t.winnerPrize = prize ? prize : fee * 2;
    t.requiredLevel = level;
    t.isOnline = online;
    return t;
}

// The page framework over the shipped content with a private data folder, a fake device, the coin currency and an
// app state behind the route context, as the lobby finds them after the start-up.
class LobbyPageFixture : public pagetest::PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        lobby::RegisterGameTablePages();
        // The process id and the test name keep tests running in parallel out of each other's
        // folders.
        data = std::filesystem::temp_directory_path() / ("pool_lobby_" + std::to_string(::getpid()) + "_" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a folder of the same name, and its database would
        // leak into this test.
        std::filesystem::remove_all(data);
        engine::Paths::SetPersistentDataPath(data);
        engine::PlatformShell::Install(&platform);
        std::vector<Qarn::Economy::CurrencyDefinition> list{{"COIN", "Coin", 1000000000, 0, false},
                                                            {"CASH", "Cash", 1000000000, 0, false}};
        Qarn::Economy::Configuration::Load().UpdateCurrencies(&list);
        // The fixture keeps a reference to the state it registers, so a test can read from it what
        // a page selected.
        state = std::make_shared<app::AppState>();
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance() =
            std::make_shared<Kavo::Navigation::Routing::RouteContext>(nullptr, nullptr, state, nullptr, nullptr);
    }
    void TearDown() override {
        // The pages go first and a frame runs while the platform, paths and route context are
        // still in place.
        for (engine::GameObject* go : made) {
            engine::Object::Destroy(go);
        }
        Frame();
        engine::Tweens::KillAll();
        Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance().reset();
        engine::PlatformShell::Install(nullptr);
        engine::Paths::Reset();
        std::filesystem::remove_all(data);
        PageFixture::TearDown();
    }
    static void SetLevel(int level) {
        Tavrin::Network::Api::UserStats stats;
        stats.level = level;
        UserQ::UpdateStats(stats);
    }
    static void StoreTables(const std::vector<TableItem>& tables) { SettingsQ::UpdateTableSettings(tables); }
    // The table page loaded from the catalogue and shown stacked, one second of frames later.
    lobby::GameTablesDialog* OpenTables() {
        auto* page = Load<lobby::GameTablesDialog>("GameTable");
        EXPECT_TRUE(page);
        // EXPECT_TRUE records the failure but does not stop the test, so callers get null and have
        // to check it.
        if (!page) {
            return nullptr;
        }
        made.push_back(page->GetGameObject());
        ui::UIController::ShowDialog(page, ui::UIShowType::STACK);
        Run(1.0);
        return page;
    }

    engine::FakePlatform platform;
    std::shared_ptr<app::AppState> state;
    std::filesystem::path data;
    std::vector<engine::GameObject*> made;
};

} // namespace lobbytest
