/*
 * Puts a full lobby in place for the tests built on it. SetUp fills the local database and the
 * signed-in user, EnterLobby then loads the scene and opens the table page over it, and TearDown
 * takes the scene away before the socket, the user and the base state it stands on. The records
 * are stored first because the lobby is read back from them: the 2450 coins set here are what the
 * lobby's balance text shows as "2,450". A test that needs other records stores them between SetUp
 * and EnterLobby.
 */
#pragma once

#include "tests/lobby/gametable/LobbyPageFixture.h"

#include "engine/core/SceneManager.h"
#include "foundation/models/LevelItem.h"
#include "foundation/models/User.h"
#include "lobby/mainmenu/MainMenuController.h"
#include "lobby/mainmenu/MainMenuScene.h"
#include "net/auth/Authenticator.h"
#include "net/auth/EconomyStorage.h"
#include "net/socket/MorvixSocket.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace lobbytest {

// The lobby scene loaded by name with the stand-in server's tables and levels stored, and a signed-in level-1
// player with a name, an id and 40 XP.
class LobbySceneFixture : public LobbyPageFixture {
protected:
    // Base set-up comes first, then the scene's registration, since EnterLobby loads the scene by
    // its name. The user is set before the economy storage is replaced, so the balance already
    // exists when the economy turns to the new storage.
    void SetUp() override {
        LobbyPageFixture::SetUp();
        lobby::RegisterMainMenuScene();
        StoreServerSettings();
        Tavrin::Network::Api::UserProfile profile;
        profile.name = "آرش";
        profile.username = "player100007";
        UserQ::UpdateProfile(profile);
        Tavrin::Network::Api::UserStats stats;
        stats.level = 1;
        stats.xp = 40;
        UserQ::UpdateStats(stats);
        UserQ::UpdateEquippables(std::vector<Tavrin::Network::Api::UserEquippable>{
                                     {"1", "u", "INVENTORY_AVATAR", "INVENTORY_AVATAR", "INVENTORY_AVATAR_007", true},
                                     {"2", "u", "INVENTORY_FRAME", "INVENTORY_FRAME", "INVENTORY_FRAME_002", true}},
                                 true);
        auto user = std::make_shared<Tavrin::Network::Models::User>();
        user->Coin = 2450;
        Tavrin::Network::Auth::Authenticator::SetUser(user);
        Qarn::Economy::Economy::OverrideEconomyStorage(std::make_shared<Tavrin::Network::Auth::EconomyStorage>());
    }
    // Runs in the reverse direction of SetUp: the scene's objects go while the socket and the user
    // still exist, and the base fixture is taken down last.
    void TearDown() override {
        engine::SceneManager::Reset();
        MorvixSocket::ResetInstance();
        Tavrin::Network::Auth::Authenticator::Reset();
        LobbyPageFixture::TearDown();
    }
    // Reads the server's own settings file, so the expected values in the tests, such as "40  /
    // 99" for level 1, change with that file. The parse throws when the file can't be read or
    // isn't valid JSON, which fails the test during set-up.
    static void StoreServerSettings() {
        std::ifstream in(POOL_SOURCE_DIR "/server/content/settings.json");
        const nlohmann::json settings = nlohmann::json::parse(in);
        std::vector<TableItem> tables;
        for (const auto& t : settings["tables"]) {
            TableItem item;
            item.key = t["key"];
            item.name = t["name"];
            item.isOnline = t["isOnline"];
            item.entryFee = t["entryFee"];
            item.winnerPrize = t["winnerPrize"];
            item.requiredLevel = t["requiredLevel"];
            tables.push_back(item);
        }
        // Stored most expensive first: the page sorts them.
        std::reverse(tables.begin(), tables.end());
        StoreTables(tables);
        std::vector<Tavrin::Network::Api::LevelItem> levels;
        for (const auto& l : settings["levels"]) {
            Tavrin::Network::Api::LevelItem item;
            item.key = l["key"];
            item.level = l["level"];
            item.minXP = l["minXP"];
            item.maxXP = l["maxXP"];
            levels.push_back(item);
        }
        SettingsQ::UpdateLevelSettings(levels);
    }
    // The lobby scene, then the table page as the cold start shows it.
    lobby::MainMenuController* EnterLobby() {
        // The load and the controller are checked with EXPECT, which doesn't stop the function, so
        // a null controller can be returned. Callers assert on the result before they use it.
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow(lobby::MainMenuScene::Name));
        Frame();
        auto* controller = engine::GameObject::FindObjectOfType<lobby::MainMenuController>();
        EXPECT_TRUE(controller);
        tables = OpenTables();
        Run(0.5);
        return controller;
    }
    // Null until EnterLobby has run; the tests reach the carousel and its cards through it.
    lobby::GameTablesDialog* tables = nullptr;
};

} // namespace lobbytest
