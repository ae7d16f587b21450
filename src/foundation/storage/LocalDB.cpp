#include "foundation/storage/LocalDB.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "foundation/storage/WriteBehind.h"

#include <algorithm>
#include <filesystem>

namespace foundation {
using com::kavo::io::IO;

void LocalDB::LogUnreadableResource(std::string_view name, const std::string& reason) {
    engine::Log::Error("[LocalDB] Shipped resource '" + std::string(name) + "' cannot be read: " + reason);
}

void LocalDB::Initialize(const OnDBInitialized& onDBInitialized) {
    if (onDBInitialized) {
        onDBInitialized(DBCreationStatus::Succeed);
    }
}

void LocalDB::ClearAllCachedData() {
    static constexpr const char* kCachedKeys[] = {
        Path::USERDATA_DB_PATH,
        Path::APPSTATE_DB_PATH,
        Path::SAMPLE_MATCH_RESPONSE_PATH,
        Path::LOADOUT_PATH,
        Path::PROFILE_DB_PATH,
        Path::STATS_DB_PATH,
        Path::SETTINGS_DB_PATH,
        Path::REWARDS_DB_PATH,
        Path::EQUIPPABLES_DB_PATH,
        Path::CONSUMABLES_DB_PATH,
        Path::CLAIMABLES_DB_PATH,
        Path::STREAKS_DB_PATH,
        Path::TUTORIALS_DB_PATH,
        Path::STATUS_DB_PATH,
        Path::SESSION_DB_PATH,
        Path::TABLE_SETTINGS_DB_PATH,
        Path::SHOPITEMS_SETTINGS_DB_PATH,
        Path::FREECOIN_SETTINGS_DB_PATH,
        Path::LEVEL_SETTINGS_DB_PATH,
        Path::INVENTORY_SETTINGS_DB_PATH,
        Path::VERSION_SETTINGS_DB_PATH,
        Path::OFFER_FREQUENCY_DB_PATH,
    };
    // A session still on its way to disk must not come back after the delete.
    WriteBehind::Shared().Flush();
    for (const char* key : kCachedKeys) {
        try {
            IO::Delete(key);
        } catch (const std::filesystem::filesystem_error& e) {
            engine::Log::Warning(std::string("[LocalDB] Failed to delete cache file '") + key + "': " + e.what());
        }
    }
}

std::optional<GameSockets::MatchRoot> LocalDB::Queries::GetSampleMatchResponse() {
    if (!IO::HasResourcesDB(Path::SAMPLE_MATCH_RESPONSE_PATH)) {
        engine::Log::Info("134343");
        return std::nullopt;
    }
    std::string text;
    IO::LoadFromResources(text, Path::SAMPLE_MATCH_RESPONSE_PATH);
    return ParseResource<GameSockets::MatchRoot>(text, Path::SAMPLE_MATCH_RESPONSE_PATH);
}

std::optional<app::AppState> LocalDB::Queries::GetAppState() {
    std::optional<app::AppState> state = Read<app::AppState>(Path::APPSTATE_DB_PATH);
    if (state) {
        state->SetIsNetworkInitialized(false);
    }
    return state;
}

void LocalDB::Queries::UpdateAppState(const app::AppState* appstate) {
    if (!appstate) {
        return;
    }
    // A voice token is a secret of the running match: it never goes to disk. The next match payload brings a fresh one.
    if (appstate->LastStartedMatch() && appstate->LastStartedMatch()->players) {
        app::AppState stored = *appstate;
        GameSockets::MatchRoot match = *appstate->LastStartedMatch();
        for (GameSockets::Player& player : *match.players) {
            player.voiceChatToken.clear();
        }
        stored.SetLastStartedMatch(std::move(match));
        Write(Path::APPSTATE_DB_PATH, stored);
        return;
    }
    Write(Path::APPSTATE_DB_PATH, *appstate);
}

std::optional<std::vector<Api::TableItem>> LocalDB::Queries::Settings::GetTableSettings() {
    return ReadRows<Api::TableItem>(Path::TABLE_SETTINGS_DB_PATH);
}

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

std::optional<Api::UserProfile> LocalDB::Queries::User::GetProfile() {
    return Read<Api::UserProfile>(Path::PROFILE_DB_PATH);
}

void LocalDB::Queries::User::UpdateProfile(const std::optional<Api::UserProfile>& data) {
    Write(Path::PROFILE_DB_PATH, data);
}

std::optional<Api::UserStats> LocalDB::Queries::User::GetStats() {
    return Read<Api::UserStats>(Path::STATS_DB_PATH);
}

void LocalDB::Queries::User::UpdateStats(const std::optional<Api::UserStats>& data) {
    Write(Path::STATS_DB_PATH, data);
}

std::optional<Api::UserSettings> LocalDB::Queries::User::GetSettings() {
    return Read<Api::UserSettings>(Path::SETTINGS_DB_PATH);
}

void LocalDB::Queries::User::UpdateSettings(const std::optional<Api::UserSettings>& data) {
    Write(Path::SETTINGS_DB_PATH, data);
}

std::optional<Api::UserRewards> LocalDB::Queries::User::GetRewards() {
    return Read<Api::UserRewards>(Path::REWARDS_DB_PATH);
}

void LocalDB::Queries::User::UpdateRewards(const std::optional<Api::UserRewards>& data) {
    Write(Path::REWARDS_DB_PATH, data);
}

std::optional<Api::UserStreaks> LocalDB::Queries::User::GetStreaks() {
    return Read<Api::UserStreaks>(Path::STREAKS_DB_PATH);
}

void LocalDB::Queries::User::UpdateStreaks(const std::optional<Api::UserStreaks>& data) {
    Write(Path::STREAKS_DB_PATH, data);
}

std::optional<Api::UserTutorials> LocalDB::Queries::User::GetTutorials() {
    return Read<Api::UserTutorials>(Path::TUTORIALS_DB_PATH);
}

void LocalDB::Queries::User::UpdateTutorials(const std::optional<Api::UserTutorials>& data) {
    Write(Path::TUTORIALS_DB_PATH, data);
}

std::optional<Api::UserStatus> LocalDB::Queries::User::GetStatus() {
    return Read<Api::UserStatus>(Path::STATUS_DB_PATH);
}

void LocalDB::Queries::User::UpdateStatus(const std::optional<Api::UserStatus>& data) {
    Write(Path::STATUS_DB_PATH, data);
}

std::optional<Api::UserSession> LocalDB::Queries::User::GetSession() {
    WriteBehind::Shared().Flush();
    return Read<Api::UserSession>(Path::SESSION_DB_PATH);
}

// Every sign-in check's reply carries the session with a new expiry: its durable write (two flushes to disk) is
// taken off the frame, and a record that did not change is not written at all.
void LocalDB::Queries::User::UpdateSession(const std::optional<Api::UserSession>& data) {
    WriteBehind::Shared().Put(IO::DataFolder() / Path::SESSION_DB_PATH,
                              pool::json::Write(data, pool::json::Format::Indented));
}

std::optional<std::vector<Api::UserTask>> LocalDB::Queries::User::GetTasks() {
    return ReadRows<Api::UserTask>(Path::TASKS_DB_PATH);
}

void LocalDB::Queries::User::UpdateTasks(const std::optional<std::vector<Api::UserTask>>& data) {
    Write(Path::TASKS_DB_PATH, data);
}

std::optional<std::vector<Api::UserProgressNotif>> LocalDB::Queries::User::GetProgressNotifs() {
    return ReadRows<Api::UserProgressNotif>(Path::PROGRESS_NOTIFS_DB_PATH);
}

void LocalDB::Queries::User::UpdateProgressNotifs(const std::optional<std::vector<Api::UserProgressNotif>>& data) {
    Write(Path::PROGRESS_NOTIFS_DB_PATH, data);
}

std::optional<std::vector<Api::UserEquippable>> LocalDB::Queries::User::GetEquippables() {
    return ReadRows<Api::UserEquippable>(Path::EQUIPPABLES_DB_PATH);
}

void LocalDB::Queries::User::UpdateEquippables(const std::optional<std::vector<Api::UserEquippable>>& incomingItems,
                                               bool forceReset) {
    UpdateKeyedList(Path::EQUIPPABLES_DB_PATH, incomingItems, forceReset);
}

std::optional<std::vector<Api::UserConsumable>> LocalDB::Queries::User::GetConsumables() {
    return ReadRows<Api::UserConsumable>(Path::CONSUMABLES_DB_PATH);
}

void LocalDB::Queries::User::UpdateConsumables(const std::optional<std::vector<Api::UserConsumable>>& incomingItems,
                                               bool forceReset) {
    UpdateKeyedList(Path::CONSUMABLES_DB_PATH, incomingItems, forceReset);
}

std::optional<std::vector<Api::UserClaimables>> LocalDB::Queries::User::GetClaimables() {
    return ReadRows<Api::UserClaimables>(Path::CLAIMABLES_DB_PATH);
}

void LocalDB::Queries::User::UpdateClaimables(const std::optional<std::vector<Api::UserClaimables>>& incomingItems,
                                              bool forceReset) {
    UpdateKeyedList(Path::CLAIMABLES_DB_PATH, incomingItems, forceReset);
}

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
    default:
        break;
    }
}

void LocalDB::Queries::Settings::MarkSettingsFetched(const std::string& appVersion) {
    net::SettingsVersionModel model =
        GetSettingsVersion().value_or(net::SettingsVersionModel(std::vector<net::SettingsVersionItem>{}));
    model.appVersion = appVersion;
    model.lastFetchTimestamp = engine::DateTime::UtcNow().ticks;
    Write(Path::VERSION_SETTINGS_DB_PATH, model);
}

std::optional<Api::OfferDefinition> LocalDB::Queries::Settings::GetOfferDefinition(std::string_view offerKey) {
    const std::optional<std::vector<Api::OfferDefinition>> offers = GetOfferSettings();
    if (!offers) {
        return std::nullopt;
    }
    const auto found = std::find_if(offers->begin(), offers->end(),
                                    [&](const Api::OfferDefinition& offer) { return offer.offerKey == offerKey; });
    if (found == offers->end()) {
        return std::nullopt;
    }
    return *found;
}

void LocalDB::Queries::User::UpdateUserData(const std::optional<Api::UserDataModel>& data) {
    if (!data) {
        return;
    }
    if (data->user) {
        UpdateProfile(data->user);
    }
    if (data->stats) {
        UpdateStats(data->stats);
    }
    if (data->settings) {
        UpdateSettings(data->settings);
    }
    if (data->rewards) {
        UpdateRewards(data->rewards);
    }
    if (data->equippables) {
        UpdateEquippables(data->equippables, true);
    }
    if (data->consumables) {
        UpdateConsumables(data->consumables, true);
    }
    if (data->claimables) {
        UpdateClaimables(data->claimables, true);
    }
    if (data->streaks) {
        UpdateStreaks(data->streaks);
    }
    if (data->tutorials) {
        UpdateTutorials(data->tutorials);
    }
    if (data->status) {
        UpdateStatus(data->status);
    }
    if (data->session) {
        UpdateSession(data->session);
    }
    if (data->tasks) {
        UpdateTasks(data->tasks);
    }
    if (data->progressNotifs) {
        UpdateProgressNotifs(data->progressNotifs);
    }
}

void LocalDB::Queries::User::RemoveClaimables(const std::optional<std::vector<Api::UserClaimables>>& incomingItems) {
    std::optional<std::vector<Api::UserClaimables>> stored = GetClaimables();
    if (!incomingItems) {
        return;
    }
    std::vector<Api::UserClaimables> items = stored ? std::move(*stored) : std::vector<Api::UserClaimables>{};
    RemoveByKey(items, *incomingItems);
    Write(Path::CLAIMABLES_DB_PATH, items);
}

void LocalDB::Queries::User::MarkTaskItemClaimed(std::string_view taskId, std::string_view itemId) {
    std::optional<std::vector<Api::UserTask>> tasks = GetTasks();
    if (!tasks) {
        return;
    }
    const auto task =
        std::find_if(tasks->begin(), tasks->end(), [&](const Api::UserTask& t) { return t.id == taskId; });
    if (task == tasks->end() || task->items.empty()) {
        return;
    }
    const auto item = std::find_if(task->items.begin(), task->items.end(),
                                   [&](const Api::UserTaskItem& i) { return i.id == itemId; });
    if (item == task->items.end()) {
        return;
    }
    item->isClaimed = true;
    Write(Path::TASKS_DB_PATH, *tasks);
}

void LocalDB::Queries::User::RemoveProgressNotifs(const std::optional<std::vector<std::string>>& idsToRemove) {
    if (!idsToRemove || idsToRemove->empty()) {
        return;
    }
    std::optional<std::vector<Api::UserProgressNotif>> notifs = GetProgressNotifs();
    if (!notifs) {
        return;
    }
    std::erase_if(*notifs, [&](const Api::UserProgressNotif& notif) {
        return std::find(idsToRemove->begin(), idsToRemove->end(), notif.id) != idsToRemove->end();
    });
    Write(Path::PROGRESS_NOTIFS_DB_PATH, *notifs);
}

std::optional<economy::OfferFrequencyData> LocalDB::Queries::Offers::GetOfferFrequency() {
    return Read<economy::OfferFrequencyData>(Path::OFFER_FREQUENCY_DB_PATH);
}

void LocalDB::Queries::Offers::UpdateOfferFrequency(const std::optional<economy::OfferFrequencyData>& data) {
    Write(Path::OFFER_FREQUENCY_DB_PATH, data);
}

void LocalDB::Queries::Offers::DeleteOfferFrequency() {
    IO::Delete(Path::OFFER_FREQUENCY_DB_PATH);
}

void LocalDB::Queries::User::SetLastPlayedTableKey(const std::optional<std::string>& key) {
    Write(Path::LAST_PLAYED_TABLE_DB_PATH, key.value_or(std::string()));
}

std::optional<std::string> LocalDB::Queries::User::GetLastPlayedTableKey() {
    return Read<std::string>(Path::LAST_PLAYED_TABLE_DB_PATH);
}

void LocalDB::Queries::User::SetPendingTableUnlock(const std::optional<std::string>& tableKey) {
    Write(Path::PENDING_TABLE_UNLOCK_DB_PATH, tableKey.value_or(std::string()));
}

std::optional<std::string> LocalDB::Queries::User::GetPendingTableUnlock() {
    std::optional<std::string> key = Read<std::string>(Path::PENDING_TABLE_UNLOCK_DB_PATH);
    if (key && key->empty()) {
        return std::nullopt;
    }
    return key;
}

void LocalDB::Queries::User::ClearPendingTableUnlock() {
    IO::Delete(Path::PENDING_TABLE_UNLOCK_DB_PATH);
}

void LocalDB::Queries::User::SetPreviouslyUnlockedTables(const std::optional<std::vector<std::string>>& tableKeys) {
    Write(Path::PREVIOUSLY_UNLOCKED_TABLES_DB_PATH, tableKeys.value_or(std::vector<std::string>()));
}

std::optional<std::vector<std::string>> LocalDB::Queries::User::GetPreviouslyUnlockedTables() {
    return Read<std::vector<std::string>>(Path::PREVIOUSLY_UNLOCKED_TABLES_DB_PATH);
}

std::optional<std::vector<std::string>> LocalDB::Queries::Sentences::GetPack(std::string_view packId) {
    if (packId.empty()) {
        return std::nullopt;
    }
    if (!IO::HasResourcesDB(packId)) {
        engine::Log::Error("[LocalDB.Sentences] No sentence pack JSON found in Resources for pack '" +
                           std::string(packId) + "'.");
        return std::nullopt;
    }
    std::string text;
    IO::LoadFromResources(text, packId);
    return ParseResource<std::vector<std::string>>(text, packId);
}

std::optional<std::string> LocalDB::Queries::Sentences::GetSentence(std::string_view packId, int index) {
    const std::optional<std::vector<std::string>> pack = GetPack(packId);
    if (!pack || index < 0 || static_cast<std::size_t>(index) >= pack->size()) {
        return std::nullopt;
    }
    return (*pack)[static_cast<std::size_t>(index)];
}

} // namespace foundation
