/*
 * Reads and rewrites the signed-in player's records, each in a file of its own. Single objects and
 * lists are replaced whole, except that the three owned-item lists go through UpdateKeyedList,
 * which can also merge by key. UpdateUserData takes a server reply apart and passes each part that
 * is present to its own update. The session is written through the WriteBehind queue, so its read
 * drains that queue first. Marking and removing entries means reading the full list, changing it
 * in memory and writing it back, so nothing else may write the same file in between.
 */
#include "foundation/storage/LocalDBUser.h"

#include "foundation/storage/LocalDBStore.h"
#include "foundation/storage/WriteBehind.h"

#include <algorithm>

namespace foundation {
using com::kavo::io::IO;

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
    // Without the flush, a session put a moment ago could still be waiting in the queue, and the
    // read would return the older file.
    WriteBehind::Shared().Flush();
    return Read<Api::UserSession>(Path::SESSION_DB_PATH);
}

// Every sign-in check's reply carries the session with a new expiry: its durable write (two flushes to disk) is
// taken off the frame, and a record that did not change is not written at all.
void LocalDB::Queries::User::UpdateSession(const std::optional<Api::UserSession>& data) {
    // The path is built by hand because the queue takes a file path and not a key; it must name
    // the same file that Read opens for this key, or GetSession would miss the update. The record
    // is turned into text before it is queued, so later changes to the caller's data do not reach
    // the disk.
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

// With A, B and C stored and B and D incoming, a merge leaves A, C, B, D, and forceReset leaves B,
// D. A nullopt list changes nothing in a merge, but with forceReset it writes null and so empties
// the store.
void LocalDB::Queries::User::UpdateEquippables(const std::optional<std::vector<Api::UserEquippable>>& incomingItems,
                                               bool forceReset) {
    UpdateKeyedList(Path::EQUIPPABLES_DB_PATH, incomingItems, forceReset);
}

std::optional<std::vector<Api::UserConsumable>> LocalDB::Queries::User::GetConsumables() {
    return ReadRows<Api::UserConsumable>(Path::CONSUMABLES_DB_PATH);
}

// In a merge an incoming entry replaces the stored one with its key as a whole; amounts are not
// added up.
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

// Takes partial replies: a part that is absent leaves its file as it was. Each part is a separate
// write, so a stop midway leaves the earlier files new and the later ones old.
void LocalDB::Queries::User::UpdateUserData(const std::optional<Api::UserDataModel>& data) {
    if (!data) {
        return;
    }
    // The test is needed because UpdateProfile would write nullopt as null and so lose the stored
    // profile; the same holds for the parts below.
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
        // True makes the reply's list the full set of owned items: with A and B stored and B and C
        // in the reply, A is gone afterwards, where a merge would have kept it. The next two lists
        // are treated alike.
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
    // Read before the test below, so a claimables file that does not parse is moved aside even
    // when there is nothing to remove.
    std::optional<std::vector<Api::UserClaimables>> stored = GetClaimables();
    if (!incomingItems) {
        return;
    }
    std::vector<Api::UserClaimables> items = stored ? std::move(*stored) : std::vector<Api::UserClaimables>{};
    // Only the keys are compared, so each stored entry with a listed key goes, duplicates
    // included. The result is written even when it is empty or nothing was stored, and then reads
    // back as an empty list instead of nullopt.
    RemoveByKey(items, *incomingItems);
    Write(Path::CLAIMABLES_DB_PATH, items);
}

// Marks the first item with that id in the first task with that id. If either is not found the
// file is not rewritten, and the caller gets no sign of it.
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
    // The iterator points into the list held by tasks, so the write below carries this change.
    item->isClaimed = true;
    Write(Path::TASKS_DB_PATH, *tasks);
}

void LocalDB::Queries::User::RemoveProgressNotifs(const std::optional<std::vector<std::string>>& idsToRemove) {
    if (!idsToRemove || idsToRemove->empty()) {
        return;
    }
    std::optional<std::vector<Api::UserProgressNotif>> notifs = GetProgressNotifs();
    // With nothing stored no file is created, unlike in RemoveClaimables.
    if (!notifs) {
        return;
    }
    std::erase_if(*notifs, [&](const Api::UserProgressNotif& notif) {
        return std::find(idsToRemove->begin(), idsToRemove->end(), notif.id) != idsToRemove->end();
    });
    // Written back even when no id matched.
    Write(Path::PROGRESS_NOTIFS_DB_PATH, *notifs);
}

void LocalDB::Queries::User::SetLastPlayedTableKey(const std::optional<std::string>& key) {
    // No key is stored as an empty string and not as null, so GetLastPlayedTableKey can return an
    // empty string after a reset and nullopt when nothing was ever stored; callers must treat both
    // as no table.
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
    // SetPendingTableUnlock stores nullopt as an empty string; turning it back into nullopt here
    // means a caller sees the same result after that as after ClearPendingTableUnlock.
    if (key && key->empty()) {
        return std::nullopt;
    }
    return key;
}

void LocalDB::Queries::User::ClearPendingTableUnlock() {
    IO::Delete(Path::PENDING_TABLE_UNLOCK_DB_PATH);
}

// Replaces the whole list, so the caller must pass the earlier tables along with any new one. A
// nullopt is stored as an empty list, which lets the getter tell a list that was set but is empty
// from one never stored.
void LocalDB::Queries::User::SetPreviouslyUnlockedTables(const std::optional<std::vector<std::string>>& tableKeys) {
    Write(Path::PREVIOUSLY_UNLOCKED_TABLES_DB_PATH, tableKeys.value_or(std::vector<std::string>()));
}

std::optional<std::vector<std::string>> LocalDB::Queries::User::GetPreviouslyUnlockedTables() {
    // The entries are plain strings and not server rows, so this uses Read and skips no null
    // entries.
    return Read<std::vector<std::string>>(Path::PREVIOUSLY_UNLOCKED_TABLES_DB_PATH);
}

} // namespace foundation
