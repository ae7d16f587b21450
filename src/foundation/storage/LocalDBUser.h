#pragma once

#include "foundation/models/UserClaimables.h"
#include "foundation/models/UserConsumable.h"
#include "foundation/models/UserDataModel.h"
#include "foundation/models/UserEquippable.h"
#include "foundation/models/UserProfile.h"
#include "foundation/models/UserProgressNotif.h"
#include "foundation/models/UserRewards.h"
#include "foundation/models/UserSession.h"
#include "foundation/models/UserSettings.h"
#include "foundation/models/UserStats.h"
#include "foundation/models/UserStatus.h"
#include "foundation/models/UserStreaks.h"
#include "foundation/models/UserTask.h"
#include "foundation/models/UserTutorials.h"
#include "foundation/storage/LocalDB.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// The signed-in player's records.
class LocalDB::Queries::User {
public:
    // Stores each part of the record that is present under its own key, in a fixed order; an absent
    // part leaves its file as it was. `restrictions` and `date` are not stored.
    static void UpdateUserData(const std::optional<Api::UserDataModel>& data);

    static std::optional<Api::UserProfile> GetProfile();
    static void UpdateProfile(const std::optional<Api::UserProfile>& data);
    static std::optional<Api::UserStats> GetStats();
    static void UpdateStats(const std::optional<Api::UserStats>& data);
    static std::optional<Api::UserSettings> GetSettings();
    static void UpdateSettings(const std::optional<Api::UserSettings>& data);
    static std::optional<Api::UserRewards> GetRewards();
    static void UpdateRewards(const std::optional<Api::UserRewards>& data);
    static std::optional<Api::UserStreaks> GetStreaks();
    static void UpdateStreaks(const std::optional<Api::UserStreaks>& data);
    static std::optional<Api::UserTutorials> GetTutorials();
    static void UpdateTutorials(const std::optional<Api::UserTutorials>& data);
    static std::optional<Api::UserStatus> GetStatus();
    static void UpdateStatus(const std::optional<Api::UserStatus>& data);
    static std::optional<Api::UserSession> GetSession();
    static void UpdateSession(const std::optional<Api::UserSession>& data);

    // The three owned-item lists: with forceReset the incoming list replaces the file (null included);
    // otherwise it is merged into the stored list by key (see MergeByKey) and a null list writes nothing.
    static std::optional<std::vector<Api::UserEquippable>> GetEquippables();
    static void UpdateEquippables(const std::optional<std::vector<Api::UserEquippable>>& incomingItems,
                                  bool forceReset = false);
    static std::optional<std::vector<Api::UserConsumable>> GetConsumables();
    static void UpdateConsumables(const std::optional<std::vector<Api::UserConsumable>>& incomingItems,
                                  bool forceReset = false);
    static std::optional<std::vector<Api::UserClaimables>> GetClaimables();
    static void UpdateClaimables(const std::optional<std::vector<Api::UserClaimables>>& incomingItems,
                                 bool forceReset = false);
    // Removes the stored claimables with the keys of the incoming ones; the list is saved even when
    // nothing was removed. A null list does nothing.
    static void RemoveClaimables(const std::optional<std::vector<Api::UserClaimables>>& incomingItems);

    static std::optional<std::vector<Api::UserTask>> GetTasks();
    static void UpdateTasks(const std::optional<std::vector<Api::UserTask>>& data);
    // Marks one item of one task claimed; the file is rewritten only when both are found.
    static void MarkTaskItemClaimed(std::string_view taskId, std::string_view itemId);

    static std::optional<std::vector<Api::UserProgressNotif>> GetProgressNotifs();
    static void UpdateProgressNotifs(const std::optional<std::vector<Api::UserProgressNotif>>& data);
    static void RemoveProgressNotifs(const std::optional<std::vector<std::string>>& idsToRemove);

    // A null key is stored as the empty string.
    static void SetLastPlayedTableKey(const std::optional<std::string>& key);
    // Nothing when the file is missing or empty; otherwise the stored string, which may be empty.
    static std::optional<std::string> GetLastPlayedTableKey();

    static void SetPendingTableUnlock(const std::optional<std::string>& tableKey);
    // Nothing when the file is missing or empty, or the stored string is empty.
    static std::optional<std::string> GetPendingTableUnlock();
    static void ClearPendingTableUnlock();

    // A null list is stored as an empty array.
    static void SetPreviouslyUnlockedTables(const std::optional<std::vector<std::string>>& tableKeys);
    static std::optional<std::vector<std::string>> GetPreviouslyUnlockedTables();
};

} // namespace foundation
