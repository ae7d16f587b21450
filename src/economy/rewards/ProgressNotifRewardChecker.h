#pragma once

#include "net/models/UserProgressNotif.h"

#include <optional>
#include <vector>

namespace economy {

// Keeps the progress notices that game-server replies carry and opens the rewards inbox for notices the player
// has not been shown yet. Stateless: the local database is the memory.
class ProgressNotifRewardChecker {
public:
    static constexpr const char* PageName = "SkyRewards";

    // Merges the incoming notices into the stored ones by id (older unclaimed ones stay); when any of them was not
    // stored before, runs MaybeShowSkyRewards. A missing or empty list changes nothing and opens nothing. Never
    // throws to the reply handler that calls it.
    static void SyncAndMaybeShow(const std::optional<std::vector<Tavrin::Network::Api::UserProgressNotif>>& notifs);

    // Opens the inbox stacked over the current page when notices are stored, the lobby is the active scene, the
    // inbox is not the current page and no navigation runs. A failure is logged.
    static void MaybeShowSkyRewards();
};

} // namespace economy
