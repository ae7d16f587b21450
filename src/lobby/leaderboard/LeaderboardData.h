#pragma once

#include "foundation/models/ApiPayloads.h"
#include "foundation/ui/PageModel.h"

#include <optional>
#include <vector>

namespace lobby {

// The leaderboard page's model: the top list as the server sent it and the local player's own entry.
class LeaderboardData : public Zolt::UI::Controller::PageModel<LeaderboardData> {
public:
    using Entry = Tavrin::Network::Api::LeaderboardEntry;

    std::vector<Entry> topPlayers;
    std::optional<Entry> me;
    bool isMeInTopList = false;

    // Empties the model.
    LeaderboardData Load() override;
    void Populate(const Tavrin::Network::Api::LeaderboardDataModel& model);
};

} // namespace lobby
