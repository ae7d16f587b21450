#pragma once
#include "foundation/models/UserClaimables.h"
#include "foundation/models/UserConsumable.h"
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
#include "json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tavrin::Network::Api {

// The account payload of sign-up, sign-in and profile replies. Every part may be absent: an absent part leaves
// the stored one in place, while an empty list is a list and replaces the stored one. The record lists are
// looked up by key, id or type, so a null row in them is skipped and the rest of the record kept.
struct UserDataModel {
    std::optional<std::vector<std::string>> restrictions;
    std::optional<UserRewards> rewards;
    std::optional<pool::json::RowList<UserClaimables>> claimables;
    std::optional<UserSettings> settings;
    std::optional<pool::json::RowList<UserEquippable>> equippables;
    std::optional<UserStats> stats;
    std::optional<UserStreaks> streaks;
    std::optional<UserTutorials> tutorials;
    std::int64_t date = 0;
    std::optional<UserProfile> user;
    std::optional<pool::json::RowList<UserConsumable>> consumables;
    std::optional<UserStatus> status;
    std::optional<UserSession> session;
    std::optional<pool::json::RowList<UserTask>> tasks;
    std::optional<pool::json::RowList<UserProgressNotif>> progressNotifs;
    POOL_JSON_FIELDS(restrictions, rewards, claimables, settings, equippables, stats, streaks, tutorials, date, user,
                     consumables, status, session, tasks, progressNotifs)
};

} // namespace Tavrin::Network::Api
