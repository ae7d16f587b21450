#pragma once

#include "foundation/models/TableItem.h"

#include <optional>
#include <string>
#include <vector>

namespace Morvix::UI::MatchMaking {

// The table catalogue as the lobby keeps it: the stored table settings.
class StoredGameTables {
public:
    // The stored tables; empty when none are stored or they do not read.
    static std::vector<Tavrin::Network::Api::TableItem> Reload();
    // The stored table with this key, online or not; none for an unknown key.
    static std::optional<Tavrin::Network::Api::TableItem> TryGetGameTableById(const std::string& id);
};

} // namespace Morvix::UI::MatchMaking
