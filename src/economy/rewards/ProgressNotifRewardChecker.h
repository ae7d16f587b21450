#pragma once

#include "net/models/UserProgressNotif.h"

#include <functional>
#include <optional>
#include <vector>

namespace economy {

// Keeps the progress notices the server sends and opens the rewards inbox for them when the UI allows it.
class ProgressNotifRewardChecker {
public:
    // A non-empty list replaces the stored notices; then, when notices are stored and the UI host says the
    // rewards page may open, logs "[ProgressNotifRewardChecker] Found {0} progress notif(s) — opening SkyRewards."
    // and opens it.
    static void SyncAndMaybeShow(const std::optional<std::vector<Tavrin::Network::Api::UserProgressNotif>>& notifs);

    // Installed by the UI host: whether the rewards page may open now (it is not showing and no navigation runs),
    // and how to open it stacked. Until installed, notices are only stored.
    static inline std::function<bool()> CanShowRewards;
    static inline std::function<void()> ShowRewards;
};

} // namespace economy
