#pragma once
#include "json/Json.h"
#include "net/models/FreeCoinItem.h"
#include "net/models/Inventory.h"
#include "net/models/LevelItem.h"
#include "net/models/MatchObjective.h"
#include "net/models/OfferDefinition.h"
#include "net/models/ShopItem.h"
#include "net/models/TableItem.h"
#include "net/models/TaskAchievementItem.h"
#include "net/models/TaskDailyItem.h"

#include <optional>

namespace Tavrin::Network::Api {

// The game settings tables; each is stored under its own key, and a missing table reads as absent. Rows are
// looked up by key, id or value, never by position, so a null row is skipped and the rest of the table kept.
struct SettingsItems {
    std::optional<pool::json::RowList<TableItem>> tables;
    std::optional<pool::json::RowList<ShopItem>> shop;
    std::optional<pool::json::RowList<FreeCoinItem>> freeCoin;
    std::optional<pool::json::RowList<LevelItem>> levels;
    std::optional<Inventory> inventory;
    std::optional<pool::json::RowList<MatchObjective>> matchObjectives;
    std::optional<pool::json::RowList<TaskAchievementItem>> tasksAchievements;
    std::optional<pool::json::RowList<TaskDailyItem>> tasksDaily;
    std::optional<pool::json::RowList<TaskWeeklyItem>> tasksWeekly;
    std::optional<pool::json::RowList<OfferDefinition>> offers;
    POOL_JSON_FIELDS(tables, shop, freeCoin, levels, inventory, matchObjectives, tasksAchievements, tasksDaily,
                     tasksWeekly, offers)
};

} // namespace Tavrin::Network::Api
