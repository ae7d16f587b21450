#pragma once

#include "foundation/models/FreeCoinItem.h"
#include "foundation/models/Inventory.h"
#include "foundation/models/LevelItem.h"
#include "foundation/models/MatchObjective.h"
#include "foundation/models/OfferDefinition.h"
#include "foundation/models/SettingsItems.h"
#include "foundation/models/SettingsVersionModel.h"
#include "foundation/models/ShopItem.h"
#include "foundation/models/TableItem.h"
#include "foundation/models/TaskAchievementItem.h"
#include "foundation/models/TaskDailyItem.h"
#include "foundation/storage/LocalDB.h"

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace foundation {

// The settings tables downloaded from the server.
class LocalDB::Queries::Settings {
public:
    // Days after the last full settings download when the settings-version check fetches them again.
    static constexpr int SettingsCacheTtlDays = 7;

    static std::optional<std::vector<Api::TableItem>> GetTableSettings();
    static void UpdateTableSettings(const std::optional<std::vector<Api::TableItem>>& tables);
    static std::optional<std::vector<Api::ShopItem>> GetShopItemsSettings();
    static void UpdateShopItemsSettings(const std::optional<std::vector<Api::ShopItem>>& tables);
    static std::optional<std::vector<Api::FreeCoinItem>> GetFreeCoinSettings();
    static void UpdateFreeCoinSettings(const std::optional<std::vector<Api::FreeCoinItem>>& freeCoins);
    static std::optional<std::vector<Api::LevelItem>> GetLevelSettings();
    static void UpdateLevelSettings(const std::optional<std::vector<Api::LevelItem>>& levels);
    static std::optional<Api::Inventory> GetInventorySettings();
    static void UpdateInventorySettings(const std::optional<Api::Inventory>& inventory);
    static std::optional<std::vector<Api::MatchObjective>> GetMatchObjectivesSettings();
    static void
    UpdateMatchObjectivesSettings(const std::optional<std::vector<Api::MatchObjective>>& matchObjectives);
    static std::optional<net::SettingsVersionModel> GetSettingsVersion();
    static void UpdateSettingsVersion(const std::optional<net::SettingsVersionModel>& settingsVersion);
    static std::optional<std::vector<Api::TaskAchievementItem>> GetTaskAchievementsSettings();
    static void
    UpdateTaskAchievementsSettings(const std::optional<std::vector<Api::TaskAchievementItem>>& items);
    static std::optional<std::vector<Api::TaskDailyItem>> GetTaskDailySettings();
    static void UpdateTaskDailySettings(const std::optional<std::vector<Api::TaskDailyItem>>& items);
    static std::optional<std::vector<Api::TaskWeeklyItem>> GetTaskWeeklySettings();
    static void UpdateTaskWeeklySettings(const std::optional<std::vector<Api::TaskWeeklyItem>>& items);
    static std::optional<std::vector<Api::OfferDefinition>> GetOfferSettings();
    static void UpdateOfferSettings(const std::optional<std::vector<Api::OfferDefinition>>& offers);

    // Stores one table of the settings chosen by its settings key (tables 0, shop 1, freecoin 2,
    // levels 3, inventory 4); any other key writes nothing.
    template <class SettingsKey>
    requires std::is_enum_v<SettingsKey>
    static void UpdateSettingsByKey(SettingsKey key, const Api::SettingsItems& settings) {
        UpdateSettingsByIndex(static_cast<int>(key), settings);
    }

    // After a full settings download: the stored version record (an empty one when none is stored) gets
    // the app version and the current UTC time in 100-ns ticks since 0001-01-01.
    static void MarkSettingsFetched(const std::string& appVersion);

    // The first offer of the stored table (null rows skipped) whose key equals `offerKey` exactly.
    static std::optional<Api::OfferDefinition> GetOfferDefinition(std::string_view offerKey);

private:
    static void UpdateSettingsByIndex(int key, const Api::SettingsItems& settings);
};

} // namespace foundation
