/*
 * Checks how the settings reply and the settings version record are read from and written to JSON,
 * and how table rows compare. Tables are optional: a missing or null one is absent, while an empty
 * list is a present table without rows. Null rows are dropped and broken rows fail with the path
 * to the bad value, but the version list refuses nulls because its positions carry meaning. The
 * table-driven tests build small replies and compare either the written text or the error.
 */
#include "foundation/models/SettingsModel.h"
#include "foundation/models/SettingsVersionModel.h"
#include "tests/foundation/models/RecordFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Tavrin::Network::Api;
namespace json = pool::json;
using records_test::ExpectByteRoundTrip;
using records_test::ReadError;

TEST(SettingsModelTest, FullSettingsRoundTripByteForByte) {
    auto m = ExpectByteRoundTrip<SettingsModel>("tests/foundation/models/fixtures/SettingsModel.json");
    ASSERT_TRUE(m.items);
    const SettingsItems& s = *m.items;
    // ASSERT ends the test at the first missing table, because the lines below dereference these
    // optionals without a check of their own.
    ASSERT_TRUE(s.tables && s.shop && s.freeCoin && s.levels && s.inventory && s.matchObjectives &&
                s.tasksAchievements && s.tasksDaily && s.tasksWeekly && s.offers);
    EXPECT_EQ((*s.tables)[1].key, "TABLE_01");
    EXPECT_TRUE((*s.tables)[1].callOn8);
    EXPECT_EQ((*s.shop)[0].tags[1], ShopItem::TAGS::COIN);
    EXPECT_EQ((*s.levels)[0].rewards[0].amount, 1000);
    // A reward without an amount stays nullopt and does not become 0.
    EXPECT_EQ((*s.levels)[0].rewards[1].amount, std::nullopt);
    EXPECT_EQ(s.inventory->cueEffect[0].amount, 20);
    EXPECT_EQ(s.inventory->frame[0].categoryKey, InventoryItemAPI::CATEGORY::FRAME);
    EXPECT_EQ((*s.tasksAchievements)[0].tiers->tier3->rewards->coins, 9000);
    // The mission conditions stay raw JSON for the missions logic.
    const auto& daily = (*s.tasksDaily)[0];
    EXPECT_EQ(daily.items->match->match["tableKey"], "TABLE_01");
    EXPECT_EQ(daily.items->total->total["tables"].size(), 2u);
    const auto& weekly = (*s.tasksWeekly)[0];
    EXPECT_TRUE(weekly.items->match->match.is_null());
    // The same field holds an object in the daily mission and a plain number here, so it has no
    // single type it could be parsed into.
    EXPECT_EQ(weekly.items->total->total, 100);
    EXPECT_EQ((*s.offers)[0].consumables[0].amount, 10);
    EXPECT_EQ((*s.offers)[0].cueEffectCount, 20);
}

TEST(SettingsModelTest, MissingTablesReadAsAbsent) {
    // A table name the model does not know is ignored, so a reply with extra tables still reads.
    auto r = json::Parse<SettingsModel>(R"({"items":{"tables":[],"shop":null,"unknownTable":[1]}})");
    ASSERT_TRUE(r.Ok()) << r.GetError().Text();
    ASSERT_TRUE(r->items);
    // The optional is set although the list has no rows; null and a left-out name both leave it
    // unset.
    EXPECT_TRUE(r->items->tables && r->items->tables->empty());
    EXPECT_FALSE(r->items->shop);
    EXPECT_FALSE(r->items->inventory);
    EXPECT_FALSE(r->items->offers);
}

TEST(TableItemTest, ComparesByEntryFeeAlone) {
    struct Case {
        int fee;
        int otherFee;
        int result;
    };
    // The last case spans the whole int range. A comparison done by subtracting the fees would
    // overflow there and could return the wrong sign. The lowest int is written as a subtraction
    // because 2147483648 itself does not fit in a 32-bit int.
    const Case cases[] = {{100, 500, -1}, {500, 100, 1}, {300, 300, 0}, {-2147483647 - 1, 2147483647, -1}};
    for (const auto& c : cases) {
        TableItem a, b;
        a.entryFee = c.fee;
        b.entryFee = c.otherFee;
        // Key and level differ in each case, so the 0 for 300 against 300 shows that they take no
        // part in the result.
        a.key = "TABLE_01";
        b.key = "TABLE_09";
        b.requiredLevel = 40;
        EXPECT_EQ(a.CompareTo(b), c.result) << c.fee << " vs " << c.otherFee;
    }
}

TEST(SettingsModelTest, MalformedTablesNameWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    // List elements appear in the path by index and named members by name, so the second tier is
    // "tiers.tier2" and not a position. Values are not converted: "100" is no integer, "true" is
    // no boolean, and true does not pass for 1.
    const Case cases[] = {
        {R"({"items":{"tables":[{"entryFee":"100"}]}})", "items.tables[0].entryFee: expected integer, got string"},
        {R"({"items":{"inventory":{"cue":[{"tags":"CUE"}]}}})",
         "items.inventory.cue[0].tags: expected array, got string"},
        {R"({"items":{"tasksAchievements":[{"tiers":{"tier2":{"rewards":[]}}}]}})",
         "items.tasksAchievements[0].tiers.tier2.rewards: expected object, got array"},
        {R"({"items":{"offers":[{"isDynamic":"true"}]}})", "items.offers[0].isDynamic: expected boolean, got string"},
        {R"({"items":{"levels":[{"rewards":[{"amount":true}]}]}})",
         "items.levels[0].rewards[0].amount: expected integer, got boolean"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError<SettingsModel>(c.text), c.error) << c.text;
}

// A server table row, and where it stands in a settings reply.
struct RowCase {
    const char* table;  // "shop", or "inventory.emote" for a catalogue list
    const char* row;
};

// Wraps rows in the smallest settings reply that holds the table: "shop" gives
// {"items":{"shop":rows}}, and "inventory.emote" is cut at the dot to give
// {"items":{"inventory":{"emote":rows}}}. The rows are pasted in as they stand, so they must be a
// whole JSON array with its brackets.
std::string SettingsReply(const RowCase& c, const std::string& rows) {
    const std::string table = c.table;
    const auto dot = table.find('.');
    // Two closing braces are enough here; the dotted form below opens one more object and needs
    // three.
    if (dot == std::string::npos) return R"({"items":{")" + table + R"(":)" + rows + "}}";
    return R"({"items":{")" + table.substr(0, dot) + R"(":{")" + table.substr(dot + 1) + R"(":)" + rows + "}}}";
}

TEST(SettingsModelTest, NullRowsOfEveryTableAreSkippedAndTheRestKept) {
    const RowCase cases[] = {
        {"tables", R"({"key":"TABLE_01","entryFee":100})"},
        {"shop", R"({"key":"SHOP_COIN_1","coin":5000,"tags":["PACK","COIN"]})"},
        {"freeCoin", R"({"key":"FREE","amount":100})"},
        {"levels", R"({"key":"LEVEL_2","level":2,"rewards":[null,{"key":"COIN","amount":50},null]})"},
        {"inventory.cue", R"({"key":"INVENTORY_CUE_001"})"},
        {"inventory.avatar", R"({"key":"INVENTORY_AVATAR_001"})"},
        {"inventory.frame", R"({"key":"INVENTORY_FRAME_001"})"},
        {"inventory.emote", R"({"key":"EMOTE_PACK_01","amount":10})"},
        {"inventory.sentence", R"({"key":"SENTENCE_PACK_01"})"},
        {"inventory.cueEffect", R"({"key":"CUE_EFFECT_PACK_01","amount":20})"},
        {"matchObjectives", R"({"id":"OBJ_1","objective":"x"})"},
        {"tasksAchievements", R"({"id":"ACH_1","tiers":{"tier1":{"level":1}}})"},
        {"tasksDaily", R"({"id":"DAILY_1"})"},
        {"tasksWeekly", R"({"id":"WEEKLY_1"})"},
        {"offers", R"({"offerKey":"A","coin":5,"consumables":[null,{"key":"EMOTE_PACK_01","amount":3}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // The same row is read once between two nulls and once alone. Equal written text means
        // that the nulls left no trace and the row lost nothing, without needing an equality
        // operator on the records.
        auto withNulls = json::Parse<SettingsModel>(SettingsReply(c, std::string("[null,") + c.row + ",null]"));
        ASSERT_TRUE(withNulls.Ok()) << withNulls.GetError().Text();
        auto clean = json::Parse<SettingsModel>(SettingsReply(c, std::string("[") + c.row + "]"));
        ASSERT_TRUE(clean.Ok()) << clean.GetError().Text();
        EXPECT_EQ(json::Write(withNulls.Value()), json::Write(clean.Value()));
    }
    // Nested lists of a row skip their null rows too.
    auto nested = json::Parse<SettingsModel>(R"({"items":{"levels":[{"rewards":[null,{"amount":50}]}],)"
                                             R"("offers":[{"consumables":[{"amount":3},null]}]}})");
    ASSERT_TRUE(nested.Ok()) << nested.GetError().Text();
    // The loop above cannot show this, because its levels and offers rows hold the same inner
    // nulls on both sides of the comparison. Here the rows left are counted, and the count is
    // asserted before the first one is indexed.
    ASSERT_EQ((*nested->items->levels)[0].rewards.size(), 1u);
    EXPECT_EQ((*nested->items->levels)[0].rewards[0].amount, 50);
    ASSERT_EQ((*nested->items->offers)[0].consumables.size(), 1u);
    EXPECT_EQ((*nested->items->offers)[0].consumables[0].amount, 3);
    // A table of null rows only is an empty table, not a missing one.
    auto offers = json::Parse<SettingsModel>(R"({"items":{"offers":[null]}})");
    ASSERT_TRUE(offers.Ok()) << offers.GetError().Text();
    EXPECT_TRUE(offers->items->offers && offers->items->offers->empty());
    // A row that is there but broken still fails, named by its place in the reply.
    EXPECT_EQ(ReadError<SettingsModel>(R"({"items":{"shop":[null,{"coin":"5000"}]}})"),
              "items.shop[1].coin: expected integer, got string");
}

TEST(SettingsVersionModelTest, NullReleasesAreSkippedButVersionsStayPositional) {
    auto v = json::Parse<net::SettingsVersionModel>(
        R"({"versions":[{"key":"shop","version":2}],"releases":[null,{"type":"MYKET","current":"1.2.0"}]})");
    ASSERT_TRUE(v.Ok()) << v.GetError().Text();
    ASSERT_EQ(v->releases.size(), 1u);
    EXPECT_EQ(v->releases[0].type, net::VersionRelease::Types::MYKET);
    // Versions are compared index by index with the stored ones: a hole there must not shift them.
    EXPECT_EQ(ReadError<net::SettingsVersionModel>(R"({"versions":[null,{"key":"shop","version":2}]})"),
              "versions[0]: expected object, got null");
}

TEST(SettingsVersionModelTest, StoredCopyRoundTripsByteForByte) {
    auto v = ExpectByteRoundTrip<net::SettingsVersionModel>("tests/foundation/models/fixtures/SettingsVersionModel.json");
    ASSERT_EQ(v.versions.size(), 2u);
    EXPECT_EQ(v.versions[1].key, "inventory");
    EXPECT_EQ(v.versions[1].version, 11);
    EXPECT_EQ(v.releases[1].type, net::VersionRelease::Types::DIRECT);
    EXPECT_FALSE(v.releases[1].voiceChat);
    EXPECT_EQ(v.appVersion, "1.4.2");
    EXPECT_EQ(v.lastFetchTimestamp, 638502624000000000);
}

TEST(SettingsVersionModelTest, ServerReplyWithoutStoredMembersKeepsThemOnceWritten) {
    auto reply = json::Parse<net::SettingsVersionModel>(R"({"versions":[{"key":"shop","version":2}],"releases":[]})");
    ASSERT_TRUE(reply.Ok()) << reply.GetError().Text();
    // Members that only the stored copy carries are missing from a reply and read as an empty text
    // and 0, not as errors.
    EXPECT_EQ(reply->appVersion, "");
    EXPECT_EQ(reply->lastFetchTimestamp, 0);
    reply->appVersion = "1.5.0";
    // This value is above 2^53, where doubles near it are 128 apart, so passing through a double
    // would lose the final 1. Reading it back exactly shows that it stays an integer all the way.
    reply->lastFetchTimestamp = 638502624000000001;
    auto stored = json::Parse<net::SettingsVersionModel>(json::Write(reply.Value(), json::Format::Indented));
    ASSERT_TRUE(stored.Ok());
    EXPECT_EQ(stored->appVersion, "1.5.0");
    EXPECT_EQ(stored->lastFetchTimestamp, 638502624000000001);
    EXPECT_EQ(stored->versions[0].key, "shop");
}

TEST(SettingsVersionModelTest, ConstructorCopiesTheVersions) {
    std::vector<net::SettingsVersionItem> items{{"tables", 4}, {"levels", 1}};
    // Only the versions are passed in; the other members checked here start out empty or 0.
    net::SettingsVersionModel m(items);
    ASSERT_EQ(m.versions.size(), 2u);
    EXPECT_EQ(m.versions[1].key, "levels");
    EXPECT_TRUE(m.releases.empty());
    EXPECT_EQ(m.lastFetchTimestamp, 0);
    // A number in float form is refused even when its value is whole, and the error prints it as
    // 6.385e+17.
    EXPECT_EQ(ReadError<net::SettingsVersionModel>(R"({"lastFetchTimestamp":6.385e17})"),
              "lastFetchTimestamp: expected integer, got float 6.385e+17");
}

} // namespace
