#pragma once

#include "foundation/models/UserProgressNotif.h"

#include <optional>
#include <string>
#include <vector>

namespace economy {

// Keeps the progress notices that game-server replies carry and opens the rewards inbox for notices the player
// has not been shown yet. The local database keeps the notices; which of them the inbox has listed is known for
// the run of the app only (a new launch's entry opens the inbox for whatever waits).
class ProgressNotifRewardChecker {
public:
    static constexpr const char* PageName = "SkyRewards";

    // Merges the incoming notices into the stored ones by id (older unclaimed ones stay), then runs
    // MaybeShowSkyRewards. A missing or empty list changes nothing and opens nothing. Never throws to the reply
    // handler that calls it.
    static void SyncAndMaybeShow(const std::optional<std::vector<Tavrin::Network::Api::UserProgressNotif>>& notifs);

    // Opens the inbox stacked over the current page when a stored notice has not been listed by the inbox yet, the
    // lobby is the active scene and the inbox is not the current page. While a navigation runs the check waits for
    // its end and is made then. A failure is logged.
    static void MaybeShowSkyRewards();

    // The inbox listed these notices: they open it no more.
    static void MarkShown(const std::vector<std::string>& ids);
};

} // namespace economy
