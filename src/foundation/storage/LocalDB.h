#pragma once

#include "foundation/state/AppState.h"
#include "sim/state/InterfaceObjects.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::Network::Api {}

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

        // The query families, each in its own header: LocalDBSettings.h, LocalDBUser.h, LocalDBOffers.h,
        // LocalDBSentences.h.
        class Settings;
        class User;
        class Offers;
        class Sentences;
    };

    using OnDBInitialized = std::function<void(DBCreationStatus)>;
    // There is nothing to create: reports success.
    static void Initialize(const OnDBInitialized& onDBInitialized);

    // Deletes the cached server data and the app state (not the task, objective and offer tables, the tasks,
    // the progress notices or the table-unlock keys). A file that cannot be deleted is logged and skipped.
    static void ClearAllCachedData();

private:
    // The stores the queries read and write through (LocalDBStore.h, for the query sources only).
    template <class T> static std::optional<T> Read(const char* key);
    template <class T> static std::optional<std::vector<T>> ReadRows(const char* key);
    template <class T> static std::optional<T> ParseResource(std::string_view text, std::string_view name);
    static void LogUnreadableResource(std::string_view name, const std::string& reason);
    template <class T> static void Write(const char* key, const T& value);
    template <class Item>
    static void UpdateKeyedList(const char* key, const std::optional<std::vector<Item>>& incomingItems,
                                bool forceReset);
};

} // namespace foundation
