/*
 * Checks what LocalDB stores, reads back and logs. The tests put data in place through the LocalDB
 * setters, through IO directly or through ShipResource, then read it through the queries and
 * compare both the result and the log. Missing, empty and malformed input must come back as
 * nullopt, and only some of these cases may log. The log builds up within a test, so an exact
 * comparison relies on the earlier calls having logged nothing, or on a log.Clear() in between.
 */
#include "foundation/storage/LocalDB.h"
#include "foundation/io/IO.h"
#include "foundation/storage/LocalDBSentences.h"
#include "foundation/storage/LocalDBUser.h"

#include "../StorageTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace foundation {
namespace {

namespace fs = std::filesystem;
using com::kavo::io::IO;
using Strings = std::vector<std::string>;

class LocalDBTest : public testing::StorageTest {};

TEST_F(LocalDBTest, InitializeReportsSuccess) {
    std::optional<DBCreationStatus> status;
    LocalDB::Initialize([&](DBCreationStatus s) { status = s; });
    EXPECT_EQ(status, DBCreationStatus::Succeed);
    // A null callback must be accepted as well; the check is simply that the call returns.
    LocalDB::Initialize(nullptr);
}

TEST_F(LocalDBTest, TableKeysStoreNullAsEmpty) {
    using User = LocalDB::Queries::User;
    // Never written is a state of its own: the three getters give nullopt before the first Set.
    EXPECT_EQ(User::GetLastPlayedTableKey(), std::nullopt);
    EXPECT_EQ(User::GetPendingTableUnlock(), std::nullopt);
    EXPECT_EQ(User::GetPreviouslyUnlockedTables(), std::nullopt);

    // Null written here reads back as an empty string, unlike the pending unlock below, where null
    // reads back as nullopt.
    User::SetLastPlayedTableKey(std::nullopt);
    EXPECT_EQ(User::GetLastPlayedTableKey(), std::string());
    User::SetLastPlayedTableKey("TABLE_TEHRAN");
    EXPECT_EQ(User::GetLastPlayedTableKey(), "TABLE_TEHRAN");
    // The value is stored as a JSON string, quotes included: the 12 characters of TABLE_TEHRAN
    // take 14 in the file.
    EXPECT_EQ(IO::ReadInternal(LocalDB::Path::LAST_PLAYED_TABLE_DB_PATH), "\"TABLE_TEHRAN\"");

    User::SetPendingTableUnlock(std::nullopt);
    EXPECT_EQ(User::GetPendingTableUnlock(), std::nullopt);
    User::SetPendingTableUnlock("TABLE_2");
    EXPECT_EQ(User::GetPendingTableUnlock(), "TABLE_2");
    User::ClearPendingTableUnlock();
    EXPECT_FALSE(IO::IsDBCreated(LocalDB::Path::PENDING_TABLE_UNLOCK_DB_PATH));
    // Clearing removed the file, so this second call finds none and must still pass without a log
    // line.
    User::ClearPendingTableUnlock();

    User::SetPreviouslyUnlockedTables(std::nullopt);
    EXPECT_EQ(User::GetPreviouslyUnlockedTables(), Strings{});
    User::SetPreviouslyUnlockedTables(Strings{"T1", "T2"});
    EXPECT_EQ(User::GetPreviouslyUnlockedTables(), (Strings{"T1", "T2"}));

    // A file with no text counts as never written, so the key is nullopt again rather than the
    // empty string that a stored null gives.
    IO::SaveText("", LocalDB::Path::LAST_PLAYED_TABLE_DB_PATH);
    EXPECT_EQ(User::GetLastPlayedTableKey(), std::nullopt);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(LocalDBTest, SentencesComeFromTheShippedPack) {
    using Sentences = LocalDB::Queries::Sentences;
    // Five sentences make 0 to 4 the valid indexes; 5 and -1 below must give nullopt without
    // logging.
    ShipResource("pack_greetings", R"(["سلام", "خوش آمدی", "ممنون", "آفرین", "بازی خوبی بود"])");
    const auto pack = Sentences::GetPack("pack_greetings");
    ASSERT_TRUE(pack.has_value());
    EXPECT_EQ(pack->size(), 5u);
    EXPECT_EQ(Sentences::GetSentence("pack_greetings", 4), "بازی خوبی بود");
    EXPECT_EQ(Sentences::GetSentence("pack_greetings", 0), "سلام");
    EXPECT_EQ(Sentences::GetSentence("pack_greetings", 5), std::nullopt);
    EXPECT_EQ(Sentences::GetSentence("pack_greetings", -1), std::nullopt);
    EXPECT_TRUE(Texts().empty());

    EXPECT_EQ(Sentences::GetPack(""), std::nullopt);
    EXPECT_TRUE(Texts().empty()) << "an empty id is not an error";

    // A pack that was never shipped does log, exactly one line with its id, though the result is
    // the same nullopt as for a bad index.
    EXPECT_EQ(Sentences::GetSentence("pack_missing", 0), std::nullopt);
    EXPECT_EQ(Texts(),
              Strings{"[LocalDB.Sentences] No sentence pack JSON found in Resources for pack 'pack_missing'."});
}

TEST_F(LocalDBTest, ABadSentencePackReadsAsNothing) {
    using Sentences = LocalDB::Queries::Sentences;
    // An empty resource is silent, while valid JSON of the wrong shape, an object where a list is
    // expected, logs one error.
    ShipResource("pack_empty", "");
    EXPECT_EQ(Sentences::GetPack("pack_empty"), std::nullopt);
    EXPECT_TRUE(Texts().empty());
    ShipResource("pack_bad", R"({"not": "a list"})");
    EXPECT_EQ(Sentences::GetPack("pack_bad"), std::nullopt);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Lines()[0].first, engine::LogLevel::Error);
    EXPECT_NE(Texts()[0].find("'pack_bad'"), std::string::npos);
    // A pack id from data cannot reach outside the resource folder.
    log.Clear();
    ShipResource("../escaped", R"(["x"])");
    EXPECT_EQ(Sentences::GetPack("../escaped"), std::nullopt);
    // This proves something only because the log was cleared first; the line about 'pack_bad'
    // would otherwise satisfy it.
    EXPECT_FALSE(Texts().empty());
}

TEST_F(LocalDBTest, TheShippedBaselineMatchReadsAsAFreshMatchEveryTime) {
    EXPECT_EQ(LocalDB::Queries::GetSampleMatchResponse(), std::nullopt);
    // A missing sample is reported at Info and not as an error. The text is compared whole, so
    // changing the logged string breaks this test.
    EXPECT_EQ(Lines(), (std::vector<std::pair<engine::LogLevel, std::string>>{{engine::LogLevel::Info, "134343"}}));

    // The real content file is fed in, so an edit to that JSON has to agree with the players,
    // balls and positions expected below.
    ShipResource("samplematchresponse", ReadFile(fs::path(POOL_SOURCE_DIR) / "content/text/samplematchresponse.json"));
    auto first = LocalDB::Queries::GetSampleMatchResponse();
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(first->players.has_value() && first->state.has_value());
    ASSERT_EQ(first->players->size(), 2u);
    EXPECT_EQ((*first->players)[0].index, 1);
    EXPECT_EQ((*first->players)[1].index, 2);
    const auto& table = *first->state;
    EXPECT_EQ(table.tableType, "OpenTable");
    // Ball ids run from 0 to 15 in order, so a ball's id is also its index in the two position
    // lists.
    const std::vector<int> ids{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(table.onTableBalls, ids);
    ASSERT_EQ(table.ballPositionsX->size(), 16u);
    ASSERT_EQ(table.ballPositionsY->size(), 16u);
    // The rack as the table builds it: cue ball at a quarter of the table, the apex ball 11 and the 8-ball.
    EXPECT_EQ((*table.ballPositionsX)[0], -2727304232);
    // This x is past the signed 32-bit limit of 2147483647, so the lists need a wider type. It is
    // the cue ball's x mirrored plus 1288490 (2728592722 - 2727304232), the same amount as the y
    // of ball 11.
    EXPECT_EQ((*table.ballPositionsX)[11], 2728592722);
    EXPECT_EQ((*table.ballPositionsY)[11], 1288490);
    EXPECT_EQ((*table.ballPositionsX)[8], 3301386739);
    // Changing one result must not reach the next caller; a response parsed once and shared would
    // fail here.
    first->matchId = "changed";
    EXPECT_NE(LocalDB::Queries::GetSampleMatchResponse()->matchId, "changed");

    log.Clear();
    // Takes the place of the good file under the same name. Getting nullopt now also shows that
    // the resource is read again, not kept from the earlier calls.
    ShipResource("samplematchresponse", R"({"players": "none"})");
    EXPECT_EQ(LocalDB::Queries::GetSampleMatchResponse(), std::nullopt);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].first, engine::LogLevel::Error);
}

TEST_F(LocalDBTest, ClearAllCachedDataDeletesOnlyTheCachedKeys) {
    // 32 keys are written and 10 must survive, so 22 are deleted. A new stored key belongs in this
    // list, and also in the set below if clearing should leave it.
    const Strings all = {"appstate",
                         "offer_frequency_store",
                         "table_settings",
                         "shopitems_settings",
                         "freecoin_settings",
                         "level_settings",
                         "inventory_settings",
                         "match_objectives_settings",
                         "version_settings",
                         "task_achievements_settings",
                         "task_daily_settings",
                         "task_weekly_settings",
                         "offer_settings",
                         "user_profile",
                         "user_stats",
                         "user_settings",
                         "user_rewards",
                         "user_equippables",
                         "user_consumables",
                         "user_claimables",
                         "user_streaks",
                         "user_tutorials",
                         "user_status",
                         "user_session",
                         "user_tasks",
                         "user_progress_notifs",
                         "user_last_played_table",
                         "user_pending_table_unlock",
                         "user_previously_unlocked_tables",
                         "userdata",
                         "player_loadout",
                         "samplematchresponse"};
    for (const std::string& key : all) {
        IO::SaveText("{}", key);
    }
    LocalDB::ClearAllCachedData();
    std::set<std::string> left;
    // The whole data folder is listed, so a stray file fails the test too. Directory order is
    // unspecified, hence the set.
    for (const auto& entry : fs::directory_iterator(IO::DataFolder())) {
        left.insert(entry.path().filename().string());
    }
    // Not all settings go: offer_settings and the task settings stay, while table_settings and
    // level_settings are deleted.
    EXPECT_EQ(left, (std::set<std::string>{"match_objectives_settings", "task_achievements_settings",
                                           "task_daily_settings", "task_weekly_settings", "offer_settings",
                                           "user_tasks", "user_progress_notifs", "user_last_played_table",
                                           "user_pending_table_unlock", "user_previously_unlocked_tables"}));
    // With the cached files already gone, a second clearing must be quiet.
    LocalDB::ClearAllCachedData();
    EXPECT_TRUE(Texts().empty());
}

} // namespace
} // namespace foundation
