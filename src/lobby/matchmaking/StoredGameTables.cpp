/*
 * Reads the stored table settings anew on each call and looks tables up by key in that fresh list,
 * with no cache between calls.
 */
#include "lobby/matchmaking/StoredGameTables.h"

#include "foundation/storage/LocalDBSettings.h"

namespace Morvix::UI::MatchMaking {

std::vector<Tavrin::Network::Api::TableItem> StoredGameTables::Reload() {
    return foundation::LocalDB::Queries::Settings::GetTableSettings().value_or(
        std::vector<Tavrin::Network::Api::TableItem>{});
}

std::optional<Tavrin::Network::Api::TableItem> StoredGameTables::TryGetGameTableById(const std::string& id) {
    for (auto& table : Reload()) {
        if (table.key == id) {
            // The first match wins if keys repeat.
            return table;
        }
    }
    return std::nullopt;
}

} // namespace Morvix::UI::MatchMaking
