/*
 * Exercises the local database through its query functions and looks at the files they leave in
 * the data folder, one file per key with the key as its name. Values go out as JSON text and come
 * back as optionals, where an empty optional means nothing usable is stored. Writes can still be
 * waiting on a shared writer thread, so a test that looks at the folder directly has to flush
 * first. Besides plain round trips the tests cover merging by key, removal, null input, damaged
 * files and the cases in which no write may happen.
 */
#include "foundation/storage/LocalDB.h"
#include "foundation/io/IO.h"
#include "foundation/storage/LocalDBOffers.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"

#include "foundation/storage/WriteBehind.h"

#include "../StorageTest.h"

#include "engine/core/Clock.h"
#include "engine/core/DateTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace foundation {
namespace {

namespace fs = std::filesystem;
using com::kavo::io::IO;
using Queries = LocalDB::Queries;

class LocalDBQueriesTest : public testing::StorageTest {
protected:
    // What is on disk once the writes handed to the writer thread are done.
    std::set<std::string> StoredKeys() const {
        WriteBehind::Shared().Flush();
        std::set<std::string> keys;
        for (const auto& entry : fs::directory_iterator(IO::DataFolder())) {
            // Every entry of the folder counts, also a file set aside under a name such as
            // .appstate.corrupt, so an exact comparison of this set shows that nothing extra was
            // left behind.
            keys.insert(entry.path().filename().string());
        }
        return keys;
    }
};

// The merge tests use the id as a version mark: key b with id ' is printed as b', which tells it
// from the stored b.
Api::UserEquippable Equippable(const std::string& key, const std::string& id = "") {
    Api::UserEquippable item;
    item.key = key;
    item.id = id;
    return item;
}

std::vector<std::string> KeysAndIds(const std::optional<std::vector<Api::UserEquippable>>& items) {
    std::vector<std::string> out;
    // A missing list gives the same result as an empty one here, so tests that must tell them
    // apart look at the optional itself.
    for (const auto& item : items.value_or(std::vector<Api::UserEquippable>{})) {
        out.push_back(item.key + item.id);
    }
    return out;
}

// One key of the table: how to store a sample under it and read it back as JSON text.
struct KeyRow {
    std::string key;
    // Taken from the sample when the row is made, so it does not depend on anything the store does
    // later.
    std::string expected;
    std::function<void()> write;
    std::function<std::optional<std::string>()> read;
};

// Hides the type of the value behind two functions, so that rows of different types fit into one
// vector. Comparing JSON text also means that a type needs no equality operator to be tested.
template <class T, class Write, class Read> KeyRow Row(std::string key, T value, Write write, Read read) {
    KeyRow row;
    row.key = std::move(key);
    row.expected = pool::json::Write(value);
    // The value and the function are captured by copy, because the row is used long after the
    // parameters of this call are gone.
    row.write = [value, write] { write(value); };
    row.read = [read]() -> std::optional<std::string> {
        // The getter runs once and its result is kept, so the check for a value and the text come
        // from the same read.
        const auto back = read();
        return back ? std::optional<std::string>(pool::json::Write(*back)) : std::nullopt;
    };
    return row;
}

// Two default rows are enough to show that a list keeps its length, and they work for any row type
// without naming its fields.
template <class T> std::vector<T> Two() {
    return std::vector<T>(2);
}

// One row for each key under test. A new key needs a row here, as the tests that walk this table
// cannot notice one that is absent.
std::vector<KeyRow> EveryKey() {
    using S = Queries::Settings;
    using U = Queries::User;
    app::AppState state;
    state.SetSelectedGameTableId("TABLE_02");
    state.SetTutorialCompleted(true);
    economy::OfferFrequencyData frequency;
    frequency.LastLoginDate = "2024-01-02";
    net::SettingsVersionModel version({net::SettingsVersionItem{"tables", 3}});
    version.appVersion = "1.2.3";
    Api::UserStats stats;
    stats.coin = 1250;
    Api::UserProfile profile;
    // A name outside ASCII makes the round trip cover multi-byte text too.
    profile.name = "علی";
    Api::UserConsumable consumable;
    consumable.key = "EMOTE_PACK_01";
    consumable.amount = 5;
    Api::UserClaimables claimable;
    claimable.key = "DAILY_REWARD";
    Api::UserTask task;
    task.id = "task-1";
    task.items.resize(1);
    Api::UserProgressNotif notif;
    notif.id = "notif-1";
    // Most setters and getters are passed as plain function pointers. UpdateAppState takes a
    // pointer and so needs a lambda, and UpdateEquippables needs one because a function pointer
    // does not carry the default of its second argument.
    return {
        Row(
            "appstate", state, [](const app::AppState& v) { Queries::UpdateAppState(&v); }, &Queries::GetAppState),
        Row("offer_frequency_store", frequency, &Queries::Offers::UpdateOfferFrequency,
            &Queries::Offers::GetOfferFrequency),
        Row("table_settings", Two<Api::TableItem>(), &S::UpdateTableSettings, &S::GetTableSettings),
        Row("shopitems_settings", Two<Api::ShopItem>(), &S::UpdateShopItemsSettings, &S::GetShopItemsSettings),
        Row("freecoin_settings", Two<Api::FreeCoinItem>(), &S::UpdateFreeCoinSettings, &S::GetFreeCoinSettings),
        Row("level_settings", Two<Api::LevelItem>(), &S::UpdateLevelSettings, &S::GetLevelSettings),
        Row("inventory_settings", Api::Inventory{}, &S::UpdateInventorySettings, &S::GetInventorySettings),
        Row("match_objectives_settings", Two<Api::MatchObjective>(), &S::UpdateMatchObjectivesSettings,
            &S::GetMatchObjectivesSettings),
        Row("version_settings", version, &S::UpdateSettingsVersion, &S::GetSettingsVersion),
        Row("task_achievements_settings", Two<Api::TaskAchievementItem>(), &S::UpdateTaskAchievementsSettings,
            &S::GetTaskAchievementsSettings),
        Row("task_daily_settings", Two<Api::TaskDailyItem>(), &S::UpdateTaskDailySettings, &S::GetTaskDailySettings),
        Row("task_weekly_settings", Two<Api::TaskWeeklyItem>(), &S::UpdateTaskWeeklySettings,
            &S::GetTaskWeeklySettings),
        Row("offer_settings", Two<Api::OfferDefinition>(), &S::UpdateOfferSettings, &S::GetOfferSettings),
        Row("user_profile", profile, &U::UpdateProfile, &U::GetProfile),
        Row("user_stats", stats, &U::UpdateStats, &U::GetStats),
        Row("user_settings", Api::UserSettings{}, &U::UpdateSettings, &U::GetSettings),
        Row("user_rewards", Api::UserRewards{}, &U::UpdateRewards, &U::GetRewards),
        Row(
            "user_equippables", std::vector{Equippable("INVENTORY_CUE_001")},
            [](const auto& v) { U::UpdateEquippables(v); }, &U::GetEquippables),
        Row(
            "user_consumables", std::vector{consumable}, [](const auto& v) { U::UpdateConsumables(v); },
            &U::GetConsumables),
        Row(
            "user_claimables", std::vector{claimable}, [](const auto& v) { U::UpdateClaimables(v); },
            &U::GetClaimables),
        Row("user_streaks", Api::UserStreaks{}, &U::UpdateStreaks, &U::GetStreaks),
        Row("user_tutorials", Api::UserTutorials{}, &U::UpdateTutorials, &U::GetTutorials),
        Row("user_status", Api::UserStatus{}, &U::UpdateStatus, &U::GetStatus),
        Row("user_session", Api::UserSession{}, &U::UpdateSession, &U::GetSession),
        Row("user_tasks", std::vector{task}, &U::UpdateTasks, &U::GetTasks),
        Row("user_progress_notifs", std::vector{notif}, &U::UpdateProgressNotifs, &U::GetProgressNotifs),
        Row("user_last_played_table", std::string("TABLE_03"), &U::SetLastPlayedTableKey, &U::GetLastPlayedTableKey),
        Row("user_pending_table_unlock", std::string("TABLE_04"), &U::SetPendingTableUnlock, &U::GetPendingTableUnlock),
        Row("user_previously_unlocked_tables", std::vector<std::string>{"TABLE_01", "TABLE_02"},
            &U::SetPreviouslyUnlockedTables, &U::GetPreviouslyUnlockedTables),
    };
}

TEST_F(LocalDBQueriesTest, EveryKeyIsWrittenUnderItsNameAndReadBack) {
    const std::vector<KeyRow> rows = EveryKey();
    std::set<std::string> written;
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.key);
        // Checked after the earlier rows have been written, so a getter that looked into one of
        // their files would be caught here.
        EXPECT_EQ(row.read(), std::nullopt) << "a fresh install stores nothing";
        row.write();
        written.insert(row.key);
        // The whole folder is compared after each write: one that also touched another key, or
        // used a slightly different name, would fail at the row that caused it.
        EXPECT_EQ(StoredKeys(), written) << "the file is named exactly by its key";
        EXPECT_EQ(row.read(), row.expected);
    }
    // Each reader reads its own key: with the file gone it finds nothing.
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.key);
        // The files of the earlier rows are deleted by now, so a value found here cannot come from
        // them, and the second read below shows it does not come from a later row either.
        EXPECT_EQ(row.read(), row.expected);
        IO::Delete(row.key);
        EXPECT_EQ(row.read(), std::nullopt);
    }
    // Reading a key that has no file is normal on a fresh install and must not log a warning.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LocalDBQueriesTest, StoredFilesAreIndentedJson) {
    Api::UserStats stats;
    stats.coin = 7;
    Queries::User::UpdateStats(stats);
    const std::string text = IO::ReadInternal(LocalDB::Path::STATS_DB_PATH);
    // rfind with position 0 can only match at the very start, so this is a test for a prefix, not
    // a search through the text.
    EXPECT_EQ(text.rfind("{\n  \"id\": \"\",\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n  \"coin\": 7,\n"), std::string::npos);
    // An empty optional is not ignored here: it overwrites the stats with the JSON literal null,
    // which then reads back as nothing stored.
    Queries::User::UpdateStats(std::nullopt);
    EXPECT_EQ(IO::ReadInternal(LocalDB::Path::STATS_DB_PATH), "null");
    EXPECT_EQ(Queries::User::GetStats(), std::nullopt);
}

TEST_F(LocalDBQueriesTest, GetAppStateNeverCarriesNetworkInitializedIntoANewRun) {
    EXPECT_EQ(Queries::GetAppState(), std::nullopt) << "a fresh install has no state, not a default one";
    app::AppState state;
    state.SetIsNetworkInitialized(true);
    state.SetSelectedGameTableId("TABLE_05");
    state.SetIsMatchComplete(true);
    Queries::UpdateAppState(&state);
    // The flag does reach the file as true, so the false seen below is made by the read and not by
    // the write.
    EXPECT_NE(IO::ReadInternal("appstate").find("\"IsNetworkInitialized\": true"), std::string::npos);
    const auto back = Queries::GetAppState();
    ASSERT_TRUE(back.has_value());
    EXPECT_FALSE(back->IsNetworkInitialized());
    EXPECT_EQ(back->SelectedGameTableId(), "TABLE_05");
    EXPECT_TRUE(back->IsMatchComplete());

    Queries::UpdateAppState(nullptr);
    EXPECT_EQ(Queries::GetAppState()->SelectedGameTableId(), "TABLE_05") << "a null state is ignored";
}

TEST_F(LocalDBQueriesTest, TheStoredLastMatchCarriesNoVoiceToken) {
    GameSockets::MatchRoot match;
    match.matchId = "m-1";
    // players is an optional list and has to be created before anything can be pushed into it.
    match.players.emplace();
    for (const char* id : {"u1", "u2"}) {
        GameSockets::Player player;
        player.id = id;
        player.voiceChatToken = std::string("secret-token-") + id;
        match.players->push_back(player);
    }
    app::AppState state;
    state.SetLastStartedMatch(match);
    Queries::UpdateAppState(&state);

    // Both tokens share this prefix, so one search of the whole file covers both players and any
    // field the text might have ended up in.
    EXPECT_EQ(IO::ReadInternal("appstate").find("secret-token"), std::string::npos);
    const auto back = Queries::GetAppState();
    ASSERT_TRUE(back.has_value() && back->LastStartedMatch() && back->LastStartedMatch()->players);
    ASSERT_EQ(back->LastStartedMatch()->players->size(), 2u);
    EXPECT_EQ((*back->LastStartedMatch()->players)[1].id, "u2");
    EXPECT_EQ((*back->LastStartedMatch()->players)[1].voiceChatToken, "");
    // Stripping has to work on a copy, since the running match may still need the token after its
    // state was saved.
    EXPECT_EQ((*state.LastStartedMatch()->players)[0].voiceChatToken, "secret-token-u1") << "the caller's state is kept";
}

TEST_F(LocalDBQueriesTest, ACorruptAppStateReadsAsNothingAndTheStateStartsFresh) {
    // The text breaks off in the middle of true, as a file would whose write was cut short.
    IO::SaveText("{\"IsNetworkInitialized\": tru", "appstate");
    EXPECT_EQ(Queries::GetAppState(), std::nullopt);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].first, engine::LogLevel::Warning);
    EXPECT_NE(Lines()[0].second.find("'appstate'"), std::string::npos);
    // The damaged text is kept word for word under another name instead of being thrown away,
    // which also frees the key for a fresh state.
    EXPECT_EQ(ReadFile(IO::DataFolder() / ".appstate.corrupt"), "{\"IsNetworkInitialized\": tru");
    // The next start-up finds nothing stored, makes a fresh state and stores it.
    EXPECT_EQ(Queries::GetAppState(), std::nullopt);
    // Still one line: the second read finds no file under the key, so it has nothing to warn
    // about.
    EXPECT_EQ(Lines().size(), 1u);
    app::AppState fresh;
    fresh.SetSelectedGameTableId("TABLE_01");
    Queries::UpdateAppState(&fresh);
    EXPECT_EQ(Queries::GetAppState()->SelectedGameTableId(), "TABLE_01");
}

TEST_F(LocalDBQueriesTest, OwnedItemListsMergeByKeyOrReset) {
    using U = Queries::User;
    U::UpdateEquippables(std::vector{Equippable("a"), Equippable("b"), Equippable("c")});
    // Stored are a, b, c and b', d come in. The old b is dropped and the incoming list is
    // appended, which gives a, c, b', d, so an updated item moves behind those that were not
    // mentioned.
    U::UpdateEquippables(std::vector{Equippable("b", "'"), Equippable("d")});
    EXPECT_EQ(KeysAndIds(U::GetEquippables()), (std::vector<std::string>{"a", "c", "b'", "d"}));

    // With the second argument true the stored list plays no part: a and c are gone although
    // nothing asked for their removal.
    U::UpdateEquippables(std::vector{Equippable("b", "'"), Equippable("d")}, true);
    EXPECT_EQ(KeysAndIds(U::GetEquippables()), (std::vector<std::string>{"b'", "d"}));

    // A null list: nothing written without reset, the JSON literal null with it.
    U::UpdateEquippables(std::nullopt);
    EXPECT_EQ(KeysAndIds(U::GetEquippables()), (std::vector<std::string>{"b'", "d"}));
    U::UpdateEquippables(std::nullopt, true);
    EXPECT_EQ(IO::ReadInternal(LocalDB::Path::EQUIPPABLES_DB_PATH), "null");
    EXPECT_EQ(U::GetEquippables(), std::nullopt);

    // Nothing stored: the merge creates the file with the incoming list.
    Api::UserConsumable pack;
    pack.key = "EMOTE_PACK_01";
    pack.amount = 3;
    U::UpdateConsumables(std::vector{pack});
    ASSERT_TRUE(U::GetConsumables().has_value());
    EXPECT_EQ(U::GetConsumables()->at(0).amount, 3);
    // Without a reset a null list leaves the store as it was, and that includes not creating a
    // file when there is none.
    U::UpdateClaimables(std::nullopt);
    EXPECT_FALSE(IO::IsDBCreated(LocalDB::Path::CLAIMABLES_DB_PATH));
}

TEST_F(LocalDBQueriesTest, RemoveClaimablesSavesEvenWhenNothingWasStored) {
    using U = Queries::User;
    Api::UserClaimables a, b;
    a.key = "A";
    b.key = "B";
    // Null means that there is nothing to do, so no file appears. The call after it names a key
    // that is not stored and still saves, which leaves an empty list rather than no list.
    U::RemoveClaimables(std::nullopt);
    EXPECT_FALSE(IO::IsDBCreated(LocalDB::Path::CLAIMABLES_DB_PATH));
    U::RemoveClaimables(std::vector{a});
    ASSERT_TRUE(U::GetClaimables().has_value());
    EXPECT_TRUE(U::GetClaimables()->empty());
    // Duplicates among the incoming claimables are kept, so A is stored twice and the removal
    // below has to drop both to leave only B.
    U::UpdateClaimables(std::vector{a, b, a});
    U::RemoveClaimables(std::vector{a});
    ASSERT_EQ(U::GetClaimables()->size(), 1u);
    EXPECT_EQ(U::GetClaimables()->at(0).key, "B");
}

TEST_F(LocalDBQueriesTest, UpdateUserDataStoresOnlyThePartsPresent) {
    using U = Queries::User;
    U::UpdateEquippables(std::vector{Equippable("INVENTORY_CUE_001")});
    // The raw text is kept, because a rewrite with equal content but another form would go
    // unnoticed if only the parsed list were compared.
    const std::string equippablesBefore = IO::ReadInternal(LocalDB::Path::EQUIPPABLES_DB_PATH);

    Api::UserDataModel onlyStats;
    // emplace both creates the part and marks it as present; the other parts stay empty optionals
    // and must not touch their files.
    onlyStats.stats.emplace().coin = 900;
    U::UpdateUserData(onlyStats);
    EXPECT_EQ(StoredKeys(), (std::set<std::string>{"user_equippables", "user_stats"}));
    EXPECT_EQ(U::GetStats()->coin, 900);
    EXPECT_EQ(IO::ReadInternal(LocalDB::Path::EQUIPPABLES_DB_PATH), equippablesBefore);

    U::UpdateUserData(std::nullopt);
    EXPECT_EQ(StoredKeys().size(), 2u);

    Api::UserDataModel full;
    // restrictions and date are filled too but have no file of their own: fifteen parts are set
    // and thirteen names are expected below.
    full.restrictions = std::vector<std::string>{"CHAT"};
    full.date = 1700000000000;
    full.user.emplace().name = "سارا";
    full.stats.emplace();
    full.settings.emplace();
    full.rewards.emplace();
    full.equippables = std::vector{Equippable("INVENTORY_AVATAR_001")};
    // An empty list is still a part that is present, so its file has to be created, unlike for a
    // list that was never set.
    full.consumables = std::vector<Api::UserConsumable>{};
    full.claimables = std::vector<Api::UserClaimables>{};
    full.streaks.emplace();
    full.tutorials.emplace();
    full.status.emplace();
    full.session.emplace();
    full.tasks = std::vector<Api::UserTask>{};
    full.progressNotifs = std::vector<Api::UserProgressNotif>{};
    U::UpdateUserData(full);
    EXPECT_EQ(StoredKeys(),
              (std::set<std::string>{"user_profile", "user_stats", "user_settings", "user_rewards", "user_equippables",
                                     "user_consumables", "user_claimables", "user_streaks", "user_tutorials",
                                     "user_status", "user_session", "user_tasks", "user_progress_notifs"}));
    EXPECT_EQ(U::GetProfile()->name, "سارا");
    // INVENTORY_CUE_001 was stored at the start and is gone now, so here the list is replaced and
    // not merged by key.
    EXPECT_EQ(KeysAndIds(U::GetEquippables()), std::vector<std::string>{"INVENTORY_AVATAR_001"})
        << "the full record replaces the lists";
}

TEST_F(LocalDBQueriesTest, TheSessionIsWrittenBehindAndOnlyWhenItChanged) {
    using U = Queries::User;
    WriteBehind& writer = WriteBehind::Shared();
    const fs::path file = IO::DataFolder() / LocalDB::Path::SESSION_DB_PATH;
    Api::UserSession session;
    session.id = "s1";
    session.refreshExpiresAt = "2026-12-28T10:00:00.000Z";
    U::UpdateSession(session);
    writer.Flush();
    // The count is taken after a flush, so the first write is already in it and any later increase
    // belongs to the steps below.
    const int written = writer.Written();
    const std::string first = ReadFile(file);
    EXPECT_NE(first.find("2026-12-28T10:00:00.000Z"), std::string::npos) << first;

    // The same reply again and again: nothing is written.
    for (int i = 0; i < 3; ++i) {
        U::UpdateSession(session);
    }
    writer.Flush();
    EXPECT_EQ(writer.Written(), written);
    EXPECT_EQ(ReadFile(file), first);

    // Changes in a row: the last one is what is stored, and a read sees it.
    session.refreshExpiresAt = "2026-12-28T10:00:01.000Z";
    U::UpdateSession(session);
    session.refreshExpiresAt = "2026-12-28T10:00:02.000Z";
    U::UpdateSession(session);
    // No flush comes before this read: a getter has to return the newest value handed over, even
    // if it has not reached the disk yet.
    EXPECT_EQ(U::GetSession()->refreshExpiresAt, "2026-12-28T10:00:02.000Z");
    // The exact number is left open, since the writer may take the first change before the second
    // arrives or write only the last one.
    EXPECT_GT(writer.Written(), written);

    // A file replaced by someone else since our write is written again, even with the text we last wrote.
    IO::SaveText("{}", LocalDB::Path::SESSION_DB_PATH);
    // Comparing only with the text last written would skip this write and leave the foreign {} in
    // place.
    U::UpdateSession(session);
    EXPECT_EQ(U::GetSession()->refreshExpiresAt, "2026-12-28T10:00:02.000Z");

    // A session still on its way is not brought back by a later clear.
    session.refreshExpiresAt = "2026-12-28T10:00:03.000Z";
    U::UpdateSession(session);
    // The clear comes before the flush on purpose: if a waiting write survived it, the flush would
    // put the file back and the check below would find it.
    LocalDB::ClearAllCachedData();
    writer.Flush();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LocalDBQueriesTest, WritesHandedOverReachTheDiskWhenTheWriterEnds) {
    const fs::path file = IO::DataFolder() / "user_session";
    {
        // A writer of its own instead of the shared one, because the test needs to see its end:
        // leaving this block destroys it, and the destructor has to finish what is waiting.
        WriteBehind writer;
        EXPECT_TRUE(writer.Put(file, "first"));
        // A later text for the same file takes the place of the earlier one. Put answers true when
        // it accepted something new and false when the same text was already handed over.
        EXPECT_TRUE(writer.Put(file, "second"));
        EXPECT_FALSE(writer.Put(file, "second")) << "already waiting";
    }
    EXPECT_EQ(ReadFile(file), "second");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(IO::DataFolder())) {
        names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{"user_session"}) << "no temporary file is left";
}

TEST_F(LocalDBQueriesTest, MarkTaskItemClaimedRewritesOnlyWhenTheItemIsFound) {
    using U = Queries::User;
    // With no tasks stored there is nothing to mark, and no file may be created for it.
    U::MarkTaskItemClaimed("task-1", "item-1");
    EXPECT_FALSE(IO::IsDBCreated(LocalDB::Path::TASKS_DB_PATH));

    // Written by hand in a form the store would not write, so a rewrite shows.
    const std::string text =
        R"([{"id":"task-0","items":[]},{"id":"task-1","items":[{"id":"item-1"},{"id":"item-2"}]}])";
    IO::SaveText(text, LocalDB::Path::TASKS_DB_PATH);
    // Three ways to miss: a known task without that item, an unknown task with a known item id,
    // and a task with no items. An item is found only through its own task.
    U::MarkTaskItemClaimed("task-1", "item-9");
    U::MarkTaskItemClaimed("task-9", "item-1");
    U::MarkTaskItemClaimed("task-0", "item-1");
    EXPECT_EQ(IO::ReadInternal(LocalDB::Path::TASKS_DB_PATH), text);

    U::MarkTaskItemClaimed("task-1", "item-2");
    const auto tasks = U::GetTasks();
    ASSERT_TRUE(tasks.has_value());
    // The neighbour in the same task stays unclaimed, so the mark goes by item id and not to the
    // whole task.
    EXPECT_FALSE(tasks->at(1).items.at(0).isClaimed);
    EXPECT_TRUE(tasks->at(1).items.at(1).isClaimed);
}

TEST_F(LocalDBQueriesTest, RemoveProgressNotifsDropsTheNamedOnes) {
    using U = Queries::User;
    std::vector<Api::UserProgressNotif> notifs(3);
    notifs[0].id = "n1";
    notifs[1].id = "n2";
    notifs[2].id = "n3";
    // Removing from a store that does not exist leaves no file, other than with claimables, where
    // the same step saves an empty list.
    U::RemoveProgressNotifs(std::vector<std::string>{"n1"});
    EXPECT_FALSE(IO::IsDBCreated(LocalDB::Path::PROGRESS_NOTIFS_DB_PATH));
    U::UpdateProgressNotifs(notifs);
    U::RemoveProgressNotifs(std::vector<std::string>{});
    U::RemoveProgressNotifs(std::nullopt);
    EXPECT_EQ(U::GetProgressNotifs()->size(), 3u);
    // The ids come in another order than stored and x matches nothing; neither matters, and n2 is
    // what remains.
    U::RemoveProgressNotifs(std::vector<std::string>{"n3", "n1", "x"});
    ASSERT_EQ(U::GetProgressNotifs()->size(), 1u);
    EXPECT_EQ(U::GetProgressNotifs()->at(0).id, "n2");
}

// Declared here and not in the store, so UpdateSettingsByKey can go only by the numeric value. The
// numbers have to stay as they are, since each selects a table.
enum class SettingsKeys { tables = 0, shop = 1, freecoin = 2, levels = 3, inventory = 4 };

TEST_F(LocalDBQueriesTest, UpdateSettingsByKeyStoresTheChosenTable) {
    using S = Queries::Settings;
    Api::SettingsItems settings;
    settings.tables = Two<Api::TableItem>();
    settings.shop = Two<Api::ShopItem>();
    settings.freeCoin = Two<Api::FreeCoinItem>();
    settings.levels = Two<Api::LevelItem>();
    settings.inventory.emplace();
    // 5 and -1 lie just outside the range 0 to 4 and must store nothing, even though every table
    // in the settings is filled.
    S::UpdateSettingsByKey(static_cast<SettingsKeys>(5), settings);
    S::UpdateSettingsByKey(static_cast<SettingsKeys>(-1), settings);
    EXPECT_TRUE(StoredKeys().empty());
    const std::vector<std::pair<SettingsKeys, std::string>> keys = {{SettingsKeys::tables, "table_settings"},
                                                                    {SettingsKeys::shop, "shopitems_settings"},
                                                                    {SettingsKeys::freecoin, "freecoin_settings"},
                                                                    {SettingsKeys::levels, "level_settings"},
                                                                    {SettingsKeys::inventory, "inventory_settings"}};
    std::set<std::string> expected;
    for (const auto& [key, name] : keys) {
        S::UpdateSettingsByKey(key, settings);
        expected.insert(name);
        // The expected set grows by one name per round, so a key that stored more than its own
        // table would fail at once.
        EXPECT_EQ(StoredKeys(), expected);
    }
    EXPECT_EQ(S::GetShopItemsSettings()->size(), 2u);
}

TEST_F(LocalDBQueriesTest, MarkSettingsFetchedStampsTheVersionRecord) {
    using S = Queries::Settings;
    engine::ManualClock clock(1700000000000);
    engine::ScopedClock scoped(clock);
    S::MarkSettingsFetched("2.4.0");
    const auto made = S::GetSettingsVersion();
    ASSERT_TRUE(made.has_value());
    EXPECT_TRUE(made->versions.empty());
    EXPECT_EQ(made->appVersion, "2.4.0");
    // The stamp is in ticks of 100 nanoseconds, 10000 to the millisecond, counted from year 1, so
    // the Unix time is scaled and then moved by the ticks that lie before 1970.
    EXPECT_EQ(made->lastFetchTimestamp, 1700000000000LL * 10000 + 621355968000000000LL);

    net::SettingsVersionModel stored({net::SettingsVersionItem{"shop", 9}});
    S::UpdateSettingsVersion(stored);
    clock.Advance(60.0);
    // An existing record is updated in place: the version 9 of shop is kept, while the app version
    // and the stamp are new. The clock moved 60 seconds, so 1700000000000 becomes 1700000060000
    // milliseconds.
    S::MarkSettingsFetched("2.5.0");
    const auto updated = S::GetSettingsVersion();
    ASSERT_EQ(updated->versions.size(), 1u);
    EXPECT_EQ(updated->versions[0].version, 9);
    EXPECT_EQ(updated->appVersion, "2.5.0");
    EXPECT_EQ(updated->lastFetchTimestamp, engine::DateTime::FromUnixMs(1700000060000).ticks);
}

TEST_F(LocalDBQueriesTest, GetOfferDefinitionMatchesTheKeyExactly) {
    using S = Queries::Settings;
    EXPECT_EQ(S::GetOfferDefinition("OFFER_VIP"), std::nullopt);
    std::vector<Api::OfferDefinition> offers(3);
    // Differs only in case and comes first, so a comparison that ignored case would return this
    // row, which has no title. Of the two exact matches after it the earlier one wins.
    offers[0].offerKey = "offer_vip";
    offers[1].offerKey = "OFFER_VIP";
    offers[1].title = "first";
    offers[2].offerKey = "OFFER_VIP";
    offers[2].title = "second";
    S::UpdateOfferSettings(offers);
    ASSERT_TRUE(S::GetOfferDefinition("OFFER_VIP").has_value());
    EXPECT_EQ(S::GetOfferDefinition("OFFER_VIP")->title, "first");
    EXPECT_EQ(S::GetOfferDefinition("OFFER"), std::nullopt);
}

TEST_F(LocalDBQueriesTest, AStoredTableWithNullRowsKeepsItsOtherRowsAndIsNotMovedAside) {
    using S = Queries::Settings;
    const std::string offers = R"([null, {"offerKey":"A","coin":5}])";
    IO::SaveText(offers, LocalDB::Path::OFFER_SETTINGS_DB_PATH);
    const auto offer = S::GetOfferDefinition("A");
    ASSERT_TRUE(offer.has_value());
    EXPECT_EQ(offer->coin, 5);
    // Skipping the null row happens in memory only; a read does not write the file back.
    EXPECT_EQ(IO::ReadInternal(LocalDB::Path::OFFER_SETTINGS_DB_PATH), offers);
    EXPECT_FALSE(fs::exists(IO::DataFolder() / ".offer_settings.corrupt"));

    // Every stored list of server rows, and the lists inside the stored records.
    using U = Queries::User;
    const std::vector<std::pair<std::string, std::function<std::size_t()>>> lists = {
        {"table_settings", [] { return S::GetTableSettings()->size(); }},
        {"shopitems_settings", [] { return S::GetShopItemsSettings()->size(); }},
        {"freecoin_settings", [] { return S::GetFreeCoinSettings()->size(); }},
        {"level_settings", [] { return S::GetLevelSettings()->size(); }},
        {"match_objectives_settings", [] { return S::GetMatchObjectivesSettings()->size(); }},
        {"task_achievements_settings", [] { return S::GetTaskAchievementsSettings()->size(); }},
        {"task_daily_settings", [] { return S::GetTaskDailySettings()->size(); }},
        {"task_weekly_settings", [] { return S::GetTaskWeeklySettings()->size(); }},
        {"user_equippables", [] { return U::GetEquippables()->size(); }},
        {"user_consumables", [] { return U::GetConsumables()->size(); }},
        {"user_claimables", [] { return U::GetClaimables()->size(); }},
        {"user_tasks", [] { return U::GetTasks()->size(); }},
        {"user_progress_notifs", [] { return U::GetProgressNotifs()->size(); }},
    };
    for (const auto& [key, size] : lists) {
        SCOPED_TRACE(key);
        // An empty object is a valid row with default values, so of these three entries exactly
        // one counts, whether the holes come before or after it.
        IO::SaveText(R"([null, {}, null])", key);
        EXPECT_EQ(size(), 1u);
    }
    IO::SaveText(R"({"emote":[null,{"key":"EMOTE_PACK_01"}]})", LocalDB::Path::INVENTORY_SETTINGS_DB_PATH);
    EXPECT_EQ(S::GetInventorySettings()->emote.size(), 1u);
    IO::SaveText(R"({"releases":[null,{"type":"MYKET"}]})", LocalDB::Path::VERSION_SETTINGS_DB_PATH);
    EXPECT_EQ(S::GetSettingsVersion()->releases.size(), 1u);
    EXPECT_TRUE(log.Lines().empty());

    // A merge keeps the stored rows and writes the list back without the holes.
    IO::SaveText(R"([null, {"key":"a"}])", LocalDB::Path::EQUIPPABLES_DB_PATH);
    U::UpdateEquippables(std::vector{Equippable("b")});
    EXPECT_EQ(KeysAndIds(U::GetEquippables()), (std::vector<std::string>{"a", "b"}));
    // Searching for null works as a test for holes because a stored equippable has no member that
    // is written as null.
    EXPECT_EQ(IO::ReadInternal(LocalDB::Path::EQUIPPABLES_DB_PATH).find("null"), std::string::npos);

    // The versions are compared by position, so a hole there still sets the file aside.
    IO::SaveText(R"({"versions":[null]})", LocalDB::Path::VERSION_SETTINGS_DB_PATH);
    // A row cannot be dropped here without moving the ones behind it to other positions, so the
    // whole record reads as nothing.
    EXPECT_EQ(S::GetSettingsVersion(), std::nullopt);
    EXPECT_TRUE(fs::exists(IO::DataFolder() / ".version_settings.corrupt"));
}

TEST_F(LocalDBQueriesTest, OfferFrequencyCanBeDeleted) {
    using O = Queries::Offers;
    // Deleting a record that was never stored has to pass quietly.
    O::DeleteOfferFrequency();
    // A record with nothing but defaults still counts as stored, which is different from having
    // none.
    O::UpdateOfferFrequency(economy::OfferFrequencyData{});
    EXPECT_TRUE(O::GetOfferFrequency().has_value());
    O::DeleteOfferFrequency();
    EXPECT_EQ(O::GetOfferFrequency(), std::nullopt);
    IO::SaveText("", LocalDB::Path::OFFER_FREQUENCY_DB_PATH);
    EXPECT_EQ(O::GetOfferFrequency(), std::nullopt);
}

} // namespace
} // namespace foundation
