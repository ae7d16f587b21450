#include "economy/rewards/ProgressNotifRewardChecker.h"

#include "engine/core/Log.h"
#include "foundation/storage/LocalDB.h"

namespace economy {

void ProgressNotifRewardChecker::SyncAndMaybeShow(
    const std::optional<std::vector<Tavrin::Network::Api::UserProgressNotif>>& notifs) {
    using Queries = foundation::LocalDB::Queries;
    if (notifs && !notifs->empty()) {
        Queries::User::UpdateProgressNotifs(notifs);
    }
    auto stored = Queries::User::GetProgressNotifs();
    if (!stored || stored->empty() || !ShowRewards || (CanShowRewards && !CanShowRewards())) {
        return;
    }
    engine::Log::Info("[ProgressNotifRewardChecker] Found " + std::to_string(stored->size()) +
                      " progress notif(s) — opening SkyRewards.");
    ShowRewards();
}

} // namespace economy
