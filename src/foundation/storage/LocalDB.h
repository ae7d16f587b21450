#pragma once

#include "app/state/AppState.h"
#include "economy/models/OfferFrequencyData.h"
#include "foundation/io/IO.h"
#include "foundation/storage/KeyedMerge.h"
#include "net/models/FreeCoinItem.h"
#include "net/models/Inventory.h"
#include "net/models/LevelItem.h"
#include "net/models/MatchObjective.h"
#include "net/models/OfferDefinition.h"
#include "net/models/SettingsItems.h"
#include "net/models/SettingsVersionModel.h"
#include "net/models/ShopItem.h"
#include "net/models/TableItem.h"
#include "net/models/TaskAchievementItem.h"
#include "net/models/TaskDailyItem.h"
#include "net/models/UserClaimables.h"
#include "net/models/UserConsumable.h"
#include "net/models/UserDataModel.h"
#include "net/models/UserEquippable.h"
#include "net/models/UserProfile.h"
#include "net/models/UserProgressNotif.h"
#include "net/models/UserRewards.h"
#include "net/models/UserSession.h"
#include "net/models/UserSettings.h"
#include "net/models/UserStats.h"
#include "net/models/UserStatus.h"
#include "net/models/UserStreaks.h"
#include "net/models/UserTask.h"
#include "net/models/UserTutorials.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace foundation {

namespace Api = Tavrin::Network::Api;

enum class DBCreationStatus { Failed = 0, Succeed = 1 };

// The one owner of the app's persisted state: one JSON file per fixed key in the persistent data folder, read
// and written only through the named queries below, plus the baseline match and the sentence packs that ship
// with the app. No caching: every query reads or rewrites its whole file (the session record is written behind,
// off the caller's thread: see WriteBehind). Main thread only.
class LocalDB {
public:
    class Path {
    public:
        static constexpr const char* APPSTATE_DB_PATH = "appstate";
        static constexpr const char* SAMPLE_MATCH_RESPONSE_PATH = "samplematchresponse";
        static constexpr const char* OFFER_FREQUENCY_DB_PATH = "offer_frequency_store";
        static constexpr const char* TABLE_SETTINGS_DB_PATH = "table_settings";
        static constexpr const char* SHOPITEMS_SETTINGS_DB_PATH = "shopitems_settings";
        static constexpr const char* FREECOIN_SETTINGS_DB_PATH = "freecoin_settings";
        static constexpr const char* LEVEL_SETTINGS_DB_PATH = "level_settings";
        static constexpr const char* INVENTORY_SETTINGS_DB_PATH = "inventory_settings";
        static constexpr const char* MATCH_OBJECTIVES_SETTINGS_DB_PATH = "match_objectives_settings";
        static constexpr const char* VERSION_SETTINGS_DB_PATH = "version_settings";
        static constexpr const char* TASK_ACHIEVEMENTS_SETTINGS_DB_PATH = "task_achievements_settings";
        static constexpr const char* TASK_DAILY_SETTINGS_DB_PATH = "task_daily_settings";
        static constexpr const char* TASK_WEEKLY_SETTINGS_DB_PATH = "task_weekly_settings";
        static constexpr const char* OFFER_SETTINGS_DB_PATH = "offer_settings";
        static constexpr const char* PROFILE_DB_PATH = "user_profile";
        static constexpr const char* STATS_DB_PATH = "user_stats";
        static constexpr const char* SETTINGS_DB_PATH = "user_settings";
        static constexpr const char* REWARDS_DB_PATH = "user_rewards";
        static constexpr const char* EQUIPPABLES_DB_PATH = "user_equippables";
        static constexpr const char* CONSUMABLES_DB_PATH = "user_consumables";
        static constexpr const char* CLAIMABLES_DB_PATH = "user_claimables";
        static constexpr const char* STREAKS_DB_PATH = "user_streaks";
        static constexpr const char* TUTORIALS_DB_PATH = "user_tutorials";
        static constexpr const char* STATUS_DB_PATH = "user_status";
        static constexpr const char* SESSION_DB_PATH = "user_session";
        static constexpr const char* TASKS_DB_PATH = "user_tasks";
        static constexpr const char* PROGRESS_NOTIFS_DB_PATH = "user_progress_notifs";
        static constexpr const char* LAST_PLAYED_TABLE_DB_PATH = "user_last_played_table";
        static constexpr const char* PENDING_TABLE_UNLOCK_DB_PATH = "user_pending_table_unlock";
        static constexpr const char* PREVIOUSLY_UNLOCKED_TABLES_DB_PATH = "user_previously_unlocked_tables";
        static constexpr const char* USERDATA_DB_PATH = "userdata";
        static constexpr const char* LOADOUT_PATH = "player_loadout";
    };

    // Reading: nothing when the key's file is missing, empty or null (and when it does not read as its type:
    // such a file is moved aside with a warning). A null row of a server table or an owned-item list is skipped,
    // as in the reply it came from. Writing: the value replaces the file; nothing writes null.
    class Queries {
    public:
        // The stored app state with IsNetworkInitialized forced to false, so that a stored true never survives
        // into a new run; nothing on a fresh install.
        static std::optional<app::AppState> GetAppState();
        // A null state is ignored.
        static void UpdateAppState(const app::AppState* appstate);

        // The baseline match shipped with the app, parsed afresh on every call; nothing (and the debug line
        // "134343") when the resource is missing, nothing and an error line when it does not read as a match.
        static std::optional<GameSockets::MatchRoot> GetSampleMatchResponse();

        class Settings {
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

        class User {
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

        class Offers {
        public:
            static std::optional<economy::OfferFrequencyData> GetOfferFrequency();
            static void UpdateOfferFrequency(const std::optional<economy::OfferFrequencyData>& data);
            static void DeleteOfferFrequency();
        };

        class Sentences {
        public:
            // The shipped pack of that id as its sentences; re-read on every call.
            static std::optional<std::vector<std::string>> GetPack(std::string_view packId);
            static std::optional<std::string> GetSentence(std::string_view packId, int index);
        };
    };

    using OnDBInitialized = std::function<void(DBCreationStatus)>;
    // There is nothing to create: reports success.
    static void Initialize(const OnDBInitialized& onDBInitialized);

    // Deletes the cached server data and the app state (not the task, objective and offer tables, the tasks,
    // the progress notices or the table-unlock keys). A file that cannot be deleted is logged and skipped.
    static void ClearAllCachedData();

private:
    template <class T> static std::optional<T> Read(const char* key) { return com::kavo::io::IO::ReadStored<T>(key); }
    // A stored list of server rows, read as the model reads it: null rows are skipped.
    template <class T> static std::optional<std::vector<T>> ReadRows(const char* key) {
        return Read<pool::json::RowList<T>>(key);
    }
    // A shipped resource's text read as T: nothing when it is empty or null, nothing and an error line when it
    // does not read as T (shipped files are not moved aside).
    template <class T> static std::optional<T> ParseResource(std::string_view text, std::string_view name) {
        if (text.empty()) {
            return std::nullopt;
        }
        auto read = pool::json::Parse<std::optional<T>>(text);
        if (!read.Ok()) {
            LogUnreadableResource(name, read.GetError().Text());
            return std::nullopt;
        }
        return std::move(read).Value();
    }
    static void LogUnreadableResource(std::string_view name, const std::string& reason);

    template <class T> static void Write(const char* key, const T& value) { com::kavo::io::IO::Save(value, key); }

    template <class Item>
    static void UpdateKeyedList(const char* key, const std::optional<std::vector<Item>>& incomingItems,
                                bool forceReset) {
        if (forceReset) {
            Write(key, incomingItems);
            return;
        }
        std::optional<std::vector<Item>> stored = ReadRows<Item>(key);
        if (!incomingItems) {
            return;
        }
        std::vector<Item> items = stored ? std::move(*stored) : std::vector<Item>{};
        MergeByKey(items, *incomingItems);
        Write(key, items);
    }
};

} // namespace foundation
