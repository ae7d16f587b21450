#pragma once

#include "foundation/models/SettingsItems.h"
#include "foundation/ui/PageModel.h"

#include <optional>
#include <string>
#include <vector>

namespace lobby {

// The lobby's page model: the table catalogue as stored with the game settings.
class MainMenuData : public Zolt::UI::Controller::PageModel<MainMenuData> {
public:
    // None when nothing is stored.
    std::optional<std::vector<Tavrin::Network::Api::TableItem>> gameTables;

    MainMenuData Load() override;
    // The first stored table with that key (ordinal); none when no table matches or nothing is stored.
    bool TryGetGameTableById(const std::string& gameTableId, Tavrin::Network::Api::TableItem& gameTable) const;
    // The player's level from the stored statistics; 0 without them.
    static int PlayerLevel();
};

} // namespace lobby
