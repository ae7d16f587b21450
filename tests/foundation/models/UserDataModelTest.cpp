/*
 * Checks how a user's full record and the public profile are read from and written to JSON, and
 * how owned items compare. An absent part stays distinct from an empty list, null rows in the
 * record lists are dropped, and a bad value stops the parse with an error naming its place.
 * Equality and hashing of owned items use the key alone, so a hash set built on them holds one
 * record per key.
 */
#include "foundation/models/PublicUserDataModel.h"
#include "foundation/models/UserDataModel.h"
#include "tests/foundation/models/RecordFixture.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using namespace Tavrin::Network::Api;
namespace json = pool::json;
using records_test::ExpectByteRoundTrip;
using records_test::ReadError;

TEST(UserDataModelTest, FullPayloadRoundTripsByteForByte) {
    auto d = ExpectByteRoundTrip<UserDataModel>("tests/foundation/models/fixtures/UserDataModel.json");
    ASSERT_TRUE(d.user && d.stats && d.status && d.equippables && d.consumables && d.claimables && d.tasks);
    EXPECT_EQ(d.user->name, "علی رضایی");
    // The date does not fit in 32 bits, unlike the coin count, whose int32 limit is tested with
    // the malformed payloads.
    EXPECT_EQ(d.date, 1714809600123);
    EXPECT_EQ(d.stats->coin, 125400);
    EXPECT_EQ(d.stats->firstPurchaseDate, "2024-03-15T09:12:44.120Z");
    EXPECT_EQ(d.status->freeCoinInterval, 14400000);
    // 0.1 has no exact binary form, so the ratio is compared within float rounding.
    EXPECT_FLOAT_EQ(d.status->consumableRatio, 0.1f);
    EXPECT_EQ(d.tutorials->step_05_score, 2);
    EXPECT_TRUE((*d.equippables)[0].isEquipped);
    EXPECT_EQ((*d.tasks)[1].items[1].progress, 61);
    EXPECT_EQ((*d.progressNotifs)[0].to, 12);
    // An amount of null stays null, distinct from 0.
    EXPECT_EQ((*d.claimables)[0].amount, 5000);
    EXPECT_EQ((*d.claimables)[1].amount, std::nullopt);
    EXPECT_EQ((*d.consumables)[1].amount, std::nullopt);
}

TEST(UserDataModelTest, PublicProfileRoundTripsByteForByte) {
    auto p = ExpectByteRoundTrip<PublicUserDataModel>("tests/foundation/models/fixtures/PublicUserDataModel.json");
    ASSERT_TRUE(p.publicProfile && p.publicProfile->stats && p.publicProfile->streaks);
    // The public profile holds these numbers as text, while the level in the user's own stats is
    // an integer.
    EXPECT_EQ(p.publicProfile->itemsCount, "41");
    EXPECT_EQ(p.publicProfile->level, "27");
    EXPECT_EQ(p.publicProfile->stats->skillComboShot, 105);
    EXPECT_EQ(p.publicProfile->streaks->bestWinStreakCount, 6);
}

TEST(UserDataModelTest, AbsentPartsStayAbsentAndEmptyListsStayLists) {
    // The unknown member is ignored, and a null user reads the same as a left-out one.
    auto r = json::Parse<UserDataModel>(R"({"equippables":[],"stats":{"level":3},"user":null,"extra":{"x":1}})");
    ASSERT_TRUE(r.Ok()) << r.GetError().Text();
    EXPECT_FALSE(r->user);
    EXPECT_FALSE(r->consumables);
    EXPECT_FALSE(r->restrictions);
    ASSERT_TRUE(r->equippables);
    EXPECT_TRUE(r->equippables->empty());
    EXPECT_EQ(r->stats->level, 3);
    // A part that is present but incomplete gives 0 for a number it lacks.
    EXPECT_EQ(r->stats->coin, 0);
    // Absent parts are written as null, so a stored copy reads back the same way.
    auto again = json::Parse<UserDataModel>(json::Write(r.Value()));
    ASSERT_TRUE(again.Ok());
    EXPECT_FALSE(again->user);
    EXPECT_TRUE(again->equippables && again->equippables->empty());
}

TEST(UserDataModelTest, NullRowsOfTheRecordListsAreSkippedAndTheRestKept) {
    const std::string clean = R"({"claimables":[{"id":"c1","key":"WALLET_COIN","amount":500}],)"
                              R"("equippables":[{"key":"INVENTORY_CUE_001","isEquipped":true}],)"
                              R"("consumables":[{"key":"EMOTE_PACK_01","amount":4}],)"
                              R"("tasks":[{"id":"t1","type":"DAILY","items":[{"id":"i1","progress":2}]}],)"
                              R"("progressNotifs":[{"id":"n1","type":"LEVEL","to":5}],"stats":{"coin":10}})";
    // The same record with a null row in front of the rows of every list, the task items included.
    std::string holes;
    // Each "[" becomes "[null,", which reaches the nested task items too. This relies on the clean
    // text having no bracket inside a string and no empty list: "[]" would turn into "[null,]",
    // which is not valid JSON.
    for (char ch : clean) holes += ch == '[' ? std::string("[null,") : std::string(1, ch);
    auto withNulls = json::Parse<UserDataModel>(holes);
    ASSERT_TRUE(withNulls.Ok()) << withNulls.GetError().Text();
    auto expected = json::Parse<UserDataModel>(clean);
    ASSERT_TRUE(expected.Ok()) << expected.GetError().Text();
    EXPECT_EQ(json::Write(withNulls.Value()), json::Write(expected.Value()));
    EXPECT_EQ((*withNulls->tasks)[0].items[0].progress, 2);
    // Only nulls: an empty list, which still replaces the stored one.
    auto onlyNull = json::Parse<UserDataModel>(R"({"equippables":[null]})");
    ASSERT_TRUE(onlyNull.Ok()) << onlyNull.GetError().Text();
    EXPECT_TRUE(onlyNull->equippables && onlyNull->equippables->empty());
}

TEST(UserDataModelTest, MalformedPayloadsNameWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The coin value 3000000000 is above 2147483647 and fails instead of wrapping, and 2.5 is not
    // cut to 2. Skipped nulls still count, so the bad claimable is number 1. The date is not
    // optional, so null is an error there, and an error at the root has no path in front.
    const Case cases[] = {
        {R"({"stats":{"coin":"many"}})", "stats.coin: expected integer, got string"},
        {R"({"stats":{"coin":3000000000}})", "stats.coin: value 3000000000 out of range for int32"},
        {R"({"consumables":[{"key":"a","amount":1},{"key":"b","amount":2.5}]})",
         "consumables[1].amount: expected integer, got float 2.5"},
        {R"({"equippables":{"key":"a"}})", "equippables: expected array, got object"},
        {R"({"claimables":[null,{"amount":"5"}]})", "claimables[1].amount: expected integer, got string"},
        {R"({"progressNotifs":[null,"n1"]})", "progressNotifs[1]: expected object, got string"},
        {R"({"tasks":[{"items":[{"isClaimed":1}]}]})", "tasks[0].items[0].isClaimed: expected boolean, got integer"},
        {R"({"date":null})", "date: expected integer, got null"},
        {R"([1,2])", "expected object, got array"},
        {R"({"user":{"name":"a")", ""},
    };
    for (const auto& c : cases) {
        std::string error = ReadError<UserDataModel>(c.text);
        // ReadError returns an empty text when the parse succeeds, so this alone proves that the
        // payload was refused.
        EXPECT_FALSE(error.empty()) << c.text;
        // An empty expected text marks the payload that is cut off midway: it has to fail, but the
        // wording is left open.
        if (*c.error) {
            EXPECT_EQ(error, c.error) << c.text;
        }
    }
}

TEST(UserEquippableTest, EqualsAndHashGoByKeyAlone) {
    UserEquippable a, b, c;
    a.id = "1";
    a.itemKey = "INVENTORY_CUE";
    a.key = "INVENTORY_CUE_002";
    a.isEquipped = true;
    b.id = "2";
    b.itemKey = "INVENTORY_AVATAR";
    b.key = "INVENTORY_CUE_002";
    c.key = "INVENTORY_CUE_003";
    EXPECT_TRUE(UserEquippable::Equals(a, b));
    // Items that compare equal must hash equally, or a hash set could look in another bucket and
    // keep both.
    EXPECT_EQ(UserEquippable::GetHashCode(a), UserEquippable::GetHashCode(b));
    EXPECT_FALSE(UserEquippable::Equals(a, c));
    // KeyComparer serves as both the hash and the equality. The first two items differ in id,
    // family and flag but share a key, so three items leave two in the set.
    std::unordered_set<UserEquippable, UserEquippable::KeyComparer, UserEquippable::KeyComparer> owned{a, b, c};
    EXPECT_EQ(owned.size(), 2u);
}

} // namespace
