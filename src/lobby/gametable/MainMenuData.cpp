/*
 * Serves the table catalogue and the player's level from the local store; lookups search the copy
 * taken by the last Load.
 */
#include "lobby/gametable/MainMenuData.h"

#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"

namespace lobby {

MainMenuData MainMenuData::Load() {
    gameTables = foundation::LocalDB::Queries::Settings::GetTableSettings();
    return *this;
}

bool MainMenuData::TryGetGameTableById(const std::string& gameTableId,
                                       Tavrin::Network::Api::TableItem& gameTable) const {
    if (!gameTables) {
        return false;
    }
    for (const auto& table : *gameTables) {
        if (table.key == gameTableId) {
            // Written on a match alone, so after false the caller's object still holds whatever it
            // held before.
            gameTable = table;
            return true;
        }
    }
    return false;
}

int MainMenuData::PlayerLevel() {
    const auto stats = foundation::LocalDB::Queries::User::GetStats();
    return stats ? stats->level : 0;
}

} // namespace lobby
