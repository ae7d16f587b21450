#pragma once
#include "foundation/models/FreeCoinItem.h"
#include "foundation/models/Inventory.h"
#include "foundation/models/LevelItem.h"
#include "foundation/models/MatchObjective.h"
#include "foundation/models/OfferDefinition.h"
#include "foundation/models/ShopItem.h"
#include "foundation/models/TableItem.h"
#include "foundation/models/TaskAchievementItem.h"
#include "foundation/models/TaskDailyItem.h"
#include "json/Json.h"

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
