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
#include <vector>

namespace Tavrin::Network::Api {

// The game settings tables; each is stored under its own key, and a missing table reads as absent.
struct SettingsItems {
    std::optional<std::vector<TableItem>> tables;
    std::optional<std::vector<ShopItem>> shop;
    std::optional<std::vector<FreeCoinItem>> freeCoin;
    std::optional<std::vector<LevelItem>> levels;
    std::optional<Inventory> inventory;
    std::optional<std::vector<MatchObjective>> matchObjectives;
    std::optional<std::vector<TaskAchievementItem>> tasksAchievements;
    std::optional<std::vector<TaskDailyItem>> tasksDaily;
    std::optional<std::vector<TaskWeeklyItem>> tasksWeekly;
    std::optional<std::vector<OfferDefinition>> offers;
    POOL_JSON_FIELDS(tables, shop, freeCoin, levels, inventory, matchObjectives, tasksAchievements, tasksDaily,
                     tasksWeekly, offers)
};

} // namespace Tavrin::Network::Api
