/*
 * Plain records that JSON replies are read into, with the members to convert listed in
 * POOL_JSON_FIELDS. Optional parts let a caller tell a part without a value from an empty list or
 * a zeroed record. A member added to a struct must also go into its field list, or it takes no
 * part in the conversion.
 */
#pragma once
#include "foundation/models/TaskReward.h"
#include "foundation/models/UserClaimables.h"
#include "foundation/models/UserConsumable.h"
#include "foundation/models/UserEquippable.h"
#include "foundation/models/UserProfile.h"
#include "foundation/models/UserProgressNotif.h"
#include "foundation/models/UserRewards.h"
#include "foundation/models/UserStats.h"
#include "foundation/models/UserTask.h"
#include "json/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The payloads of the REST replies other than the account, settings and public profile.
namespace Tavrin::Network::Api {

// The two parts are independent: test each for a value before using it.
struct ChangeNameData {
    std::optional<UserProfile> user;
    std::optional<UserStats> stats;
    POOL_JSON_FIELDS(user, stats)
};

// The equippables and consumables have the types that PlayerLoadout's merge methods take; those
// methods change nothing when the list has no value.
struct BuyInventoryItemData {
    std::optional<pool::json::RowList<UserEquippable>> equippables;
    std::optional<pool::json::RowList<UserConsumable>> consumables;
    std::optional<UserStats> stats;
    std::optional<pool::json::RowList<UserTask>> tasks;
    std::optional<pool::json::RowList<UserProgressNotif>> progressNotifs;
    POOL_JSON_FIELDS(equippables, consumables, stats, tasks, progressNotifs)
};

struct EquipItemApiData {
    std::optional<pool::json::RowList<UserEquippable>> equippables;
    POOL_JSON_FIELDS(equippables)
};

struct ClaimItemApiData {
    std::optional<pool::json::RowList<UserEquippable>> equippables;
    std::optional<pool::json::RowList<UserConsumable>> consumables;
    std::optional<UserStats> stats;
    POOL_JSON_FIELDS(equippables, consumables, stats)
};

// The flag starts as false, so a payload that never sets it does not count as a success. The
// reward and the updated lists are separate optionals, and the flag alone does not prove that they
// hold values.
struct ClaimTaskApiData {
    bool success = false;
    std::optional<TaskReward> reward;
    std::optional<UserStats> stats;
    std::optional<pool::json::RowList<UserTask>> tasks;
    std::optional<pool::json::RowList<UserProgressNotif>> progressNotifs;
    std::optional<pool::json::RowList<UserClaimables>> claimables;
    POOL_JSON_FIELDS(success, reward, stats, tasks, progressNotifs, claimables)
};

struct DeleteProgressNotifApiData {
    bool success = false;
    POOL_JSON_FIELDS(success)
};

struct GetFreeCoinData {
    std::optional<UserStats> stats;
    std::optional<UserRewards> rewards;
    std::optional<pool::json::RowList<UserTask>> tasks;
    std::optional<pool::json::RowList<UserProgressNotif>> progressNotifs;
    POOL_JSON_FIELDS(stats, rewards, tasks, progressNotifs)
};

// A distinct type with exactly the members of GetFreeCoinData; a member added there appears here
// too.
struct GetVideoAdsCoinData : GetFreeCoinData {};

// The numbers start at 0, so a rank of 0 cannot be told from one that was never set.
struct LeaderboardEntry {
    std::string id;
    std::string name;
    std::int32_t xp = 0;
    std::int32_t level = 0;
    std::int32_t rank = 0;
    std::string avatar;
    std::string frame;
    bool isVip = false;
    POOL_JSON_FIELDS(id, name, xp, level, rank, avatar, frame, isVip)
};

// The entry in `me` is held apart from `top`, so the same id may be in both, and either part may
// have no value.
struct LeaderboardDataModel {
    std::optional<pool::json::RowList<LeaderboardEntry>> top;
    std::optional<LeaderboardEntry> me;
    POOL_JSON_FIELDS(top, me)
};

struct ReportUserData {
    bool success = false;
    POOL_JSON_FIELDS(success)
};

} // namespace Tavrin::Network::Api
