/*
 * Stores each downloaded settings table in a file of its own and reads it back whole. Lists of
 * rows are read through ReadRows, single objects through Read, and the updates replace the file
 * without merging. A settings reply can also be stored table by table through
 * UpdateSettingsByIndex, which picks the matching update from a number. The version record sits
 * beside the tables: MarkSettingsFetched stamps it once they have been downloaded, and
 * GetOfferDefinition searches the stored offers afresh on each call.
 */
#include "foundation/storage/LocalDBSettings.h"

#include "engine/core/DateTime.h"
#include "foundation/storage/LocalDBStore.h"

#include <algorithm>

namespace foundation {
using com::kavo::io::IO;

// A stored list of a row, a null and another row comes back as two rows. A stored empty list comes
// back as an empty vector, while a missing file gives nullopt, so callers must handle both.
std::optional<std::vector<Api::TableItem>> LocalDB::Queries::Settings::GetTableSettings() {
    return ReadRows<Api::TableItem>(Path::TABLE_SETTINGS_DB_PATH);
}

// The optional is written as it is: nullopt puts null in the file, and the next read then gives
// nothing instead of the earlier tables. The other plain updates here work the same way.
void LocalDB::Queries::Settings::UpdateTableSettings(const std::optional<std::vector<Api::TableItem>>& tables) {
    Write(Path::TABLE_SETTINGS_DB_PATH, tables);
}

std::optional<std::vector<Api::ShopItem>> LocalDB::Queries::Settings::GetShopItemsSettings() {
    return ReadRows<Api::ShopItem>(Path::SHOPITEMS_SETTINGS_DB_PATH);
}

void LocalDB::Queries::Settings::UpdateShopItemsSettings(const std::optional<std::vector<Api::ShopItem>>& tables) {
    Write(Path::SHOPITEMS_SETTINGS_DB_PATH, tables);
}

std::optional<std::vector<Api::FreeCoinItem>> LocalDB::Queries::Settings::GetFreeCoinSettings() {
    return ReadRows<Api::FreeCoinItem>(Path::FREECOIN_SETTINGS_DB_PATH);
}

void LocalDB::Queries::Settings::UpdateFreeCoinSettings(
    const std::optional<std::vector<Api::FreeCoinItem>>& freeCoins) {
    Write(Path::FREECOIN_SETTINGS_DB_PATH, freeCoins);
}

std::optional<std::vector<Api::LevelItem>> LocalDB::Queries::Settings::GetLevelSettings() {
    return ReadRows<Api::LevelItem>(Path::LEVEL_SETTINGS_DB_PATH);
}

void LocalDB::Queries::Settings::UpdateLevelSettings(const std::optional<std::vector<Api::LevelItem>>& levels) {
    Write(Path::LEVEL_SETTINGS_DB_PATH, levels);
}

// The inventory is one object and not a list of rows, so it is read with Read, which does no row
// skipping at this level.
std::optional<Api::Inventory> LocalDB::Queries::Settings::GetInventorySettings() {
    return Read<Api::Inventory>(Path::INVENTORY_SETTINGS_DB_PATH);
}

void LocalDB::Queries::Settings::UpdateInventorySettings(const std::optional<Api::Inventory>& inventory) {
    Write(Path::INVENTORY_SETTINGS_DB_PATH, inventory);
}

std::optional<std::vector<Api::MatchObjective>> LocalDB::Queries::Settings::GetMatchObjectivesSettings() {
    return ReadRows<Api::MatchObjective>(Path::MATCH_OBJECTIVES_SETTINGS_DB_PATH);
}

void LocalDB::Queries::Settings::UpdateMatchObjectivesSettings(
    const std::optional<std::vector<Api::MatchObjective>>& matchObjectives) {
    Write(Path::MATCH_OBJECTIVES_SETTINGS_DB_PATH, matchObjectives);
}

std::optional<net::SettingsVersionModel> LocalDB::Queries::Settings::GetSettingsVersion() {
    return Read<net::SettingsVersionModel>(Path::VERSION_SETTINGS_DB_PATH);
}

// Replaces the whole record, including the app version and fetch time set by MarkSettingsFetched,
// so a call made after that one must carry both fields itself.
void LocalDB::Queries::Settings::UpdateSettingsVersion(
    const std::optional<net::SettingsVersionModel>& settingsVersion) {
    Write(Path::VERSION_SETTINGS_DB_PATH, settingsVersion);
}

std::optional<std::vector<Api::TaskAchievementItem>> LocalDB::Queries::Settings::GetTaskAchievementsSettings() {
    return ReadRows<Api::TaskAchievementItem>(Path::TASK_ACHIEVEMENTS_SETTINGS_DB_PATH);
}

void LocalDB::Queries::Settings::UpdateTaskAchievementsSettings(
    const std::optional<std::vector<Api::TaskAchievementItem>>& items) {
    Write(Path::TASK_ACHIEVEMENTS_SETTINGS_DB_PATH, items);
}

std::optional<std::vector<Api::TaskDailyItem>> LocalDB::Queries::Settings::GetTaskDailySettings() {
    return ReadRows<Api::TaskDailyItem>(Path::TASK_DAILY_SETTINGS_DB_PATH);
}

void LocalDB::Queries::Settings::UpdateTaskDailySettings(const std::optional<std::vector<Api::TaskDailyItem>>& items) {
    Write(Path::TASK_DAILY_SETTINGS_DB_PATH, items);
}

std::optional<std::vector<Api::TaskWeeklyItem>> LocalDB::Queries::Settings::GetTaskWeeklySettings() {
    return ReadRows<Api::TaskWeeklyItem>(Path::TASK_WEEKLY_SETTINGS_DB_PATH);
}

void LocalDB::Queries::Settings::UpdateTaskWeeklySettings(
    const std::optional<std::vector<Api::TaskWeeklyItem>>& items) {
    Write(Path::TASK_WEEKLY_SETTINGS_DB_PATH, items);
}

std::optional<std::vector<Api::OfferDefinition>> LocalDB::Queries::Settings::GetOfferSettings() {
    return ReadRows<Api::OfferDefinition>(Path::OFFER_SETTINGS_DB_PATH);
}

void LocalDB::Queries::Settings::UpdateOfferSettings(const std::optional<std::vector<Api::OfferDefinition>>& offers) {
    Write(Path::OFFER_SETTINGS_DB_PATH, offers);
}

// Calls the table's own update, so a table that is nullopt in the settings overwrites the stored
// one with null. The task, objective and offer tables have no number here and are stored only
// through their own updates.
void LocalDB::Queries::Settings::UpdateSettingsByIndex(int key, const Api::SettingsItems& settings) {
    switch (key) {
    case 0:
        UpdateTableSettings(settings.tables);
        break;
    case 1:
        UpdateShopItemsSettings(settings.shop);
        break;
    case 2:
        UpdateFreeCoinSettings(settings.freeCoin);
        break;
    case 3:
        UpdateLevelSettings(settings.levels);
        break;
    case 4:
        UpdateInventorySettings(settings.inventory);
        break;
    // A new settings key, say 5, is ignored silently until it gets a case above.
    default:
        break;
    }
}

void LocalDB::Queries::Settings::MarkSettingsFetched(const std::string& appVersion) {
    // The stored record is read first so that its version items survive; only the two fields below
    // change.
    net::SettingsVersionModel model =
        GetSettingsVersion().value_or(net::SettingsVersionModel(std::vector<net::SettingsVersionItem>{}));
    model.appVersion = appVersion;
    // In these ticks one second is 10,000,000, so the 7 days of SettingsCacheTtlDays come to
    // 604,800 seconds or 6,048,000,000,000 ticks. Being UTC, the stamp does not shift with the
    // device's time zone.
    model.lastFetchTimestamp = engine::DateTime::UtcNow().ticks;
    Write(Path::VERSION_SETTINGS_DB_PATH, model);
}

std::optional<Api::OfferDefinition> LocalDB::Queries::Settings::GetOfferDefinition(std::string_view offerKey) {
    const std::optional<std::vector<Api::OfferDefinition>> offers = GetOfferSettings();
    // A missing table and a key that is not in the table give the same result, so the caller
    // cannot tell them apart.
    if (!offers) {
        return std::nullopt;
    }
    const auto found = std::find_if(offers->begin(), offers->end(),
                                    [&](const Api::OfferDefinition& offer) { return offer.offerKey == offerKey; });
    if (found == offers->end()) {
        return std::nullopt;
    }
    // Returned as a copy, because the list it was found in ends with this call.
    return *found;
}

} // namespace foundation
