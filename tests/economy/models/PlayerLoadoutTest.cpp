/*
 * Checks how a player's loadout is read from JSON, written back and updated from a later list of
 * consumables. The reading tests parse a fixture file or inline text and look at the resulting
 * lists, or at the error text when a field has the wrong type. The merging tests build consumables
 * by hand, call SyncConsumables and compare the whole list as one string, so order, keys and
 * amounts are checked together.
 */
#include "economy/models/PlayerLoadout.h"
#include "tests/net/models/RecordFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using economy::PlayerLoadout;
using Tavrin::Network::Api::UserConsumable;
using records_test::ExpectByteRoundTrip;
using records_test::ReadError;

UserConsumable Pack(std::string key, std::optional<int> amount, std::string id = "") {
    UserConsumable c;
    c.id = std::move(id);
    c.key = std::move(key);
    c.amount = amount;
    return c;
}

// Keeps the stored order, so a misplaced record fails as well as a wrong amount. A missing amount
// prints as null to keep it apart from 0, and an empty key leaves just "=9".
std::string Keys(const PlayerLoadout& l) {
    std::string out;
    for (const auto& c : l.consumables) {
        out += (out.empty() ? "" : " ") + c.key + "=" + (c.amount ? std::to_string(*c.amount) : "null");
    }
    return out;
}

TEST(PlayerLoadoutTest, LoadoutRoundTripsByteForByte) {
    auto l = ExpectByteRoundTrip<PlayerLoadout>("tests/economy/models/fixtures/PlayerLoadout.json");
    ASSERT_EQ(l.equipables.size(), 3u);
    ASSERT_EQ(l.loadout.size(), 2u);
    EXPECT_EQ(l.loadout[0].itemKey, "INVENTORY_CUE");
    EXPECT_EQ(l.loadout[0].key, "INVENTORY_CUE_002");
    EXPECT_EQ(l.consumables[0].amount, 15);
    EXPECT_EQ(l.consumables[1].amount, std::nullopt);
    EXPECT_EQ(ReadError<PlayerLoadout>(R"({"loadout":[{"isEquipped":"yes"}]})"),
              "loadout[0].isEquipped: expected boolean, got string");
}

TEST(PlayerLoadoutTest, NullRecordsInTheListsAreSkipped) {
    auto l = pool::json::Parse<PlayerLoadout>(R"({"equipables":[null,{"key":"A","isEquipped":true}],)"
                                              R"("consumables":[null],"loadout":[{"key":"A"},null]})");
    ASSERT_TRUE(l.Ok()) << l.GetError().Text();
    ASSERT_EQ(l->equipables.size(), 1u);
    EXPECT_EQ(l->equipables[0].key, "A");
    EXPECT_TRUE(l->consumables.empty());
    ASSERT_EQ(l->loadout.size(), 1u);
    // The index counts null records too: the bad key is reported at its place in the input, 1,
    // although the null before it is skipped.
    EXPECT_EQ(ReadError<PlayerLoadout>(R"({"equipables":[null,{"key":1}]})"),
              "equipables[1].key: expected string, got integer");
}

TEST(PlayerLoadoutTest, SyncConsumablesSkipsTheMissingRecordsOfAReply) {
    PlayerLoadout l;
    l.consumables = {Pack("A", 1)};
    auto reply = pool::json::Parse<pool::json::RowList<UserConsumable>>(
        R"([null,{"key":"A","amount":7},null,{"key":"","amount":2},{"key":"B","amount":3}])");
    ASSERT_TRUE(reply.Ok()) << reply.GetError().Text();
    l.SyncConsumables(reply.Value());
    EXPECT_EQ(Keys(l), "A=7 B=3");
}

TEST(PlayerLoadoutTest, SyncConsumablesMergesByKey) {
    PlayerLoadout l;
    l.consumables = {Pack("A", 1), Pack("", 9), Pack("B", 2)};
    // A comes last here yet stays first in the result, and its amount of 0 is stored, not taken as
    // absent.
    l.SyncConsumables(std::vector{Pack("B", 20, "new"), Pack("C", std::nullopt), Pack("", 5), Pack("A", 0)});
    // Same key replaced in place by the whole incoming record, new key appended, empty incoming key skipped.
    EXPECT_EQ(Keys(l), "A=0 =9 B=20 C=null");
    EXPECT_EQ(l.consumables[2].id, "new");
}

TEST(PlayerLoadoutTest, SyncConsumablesTwiceTheSameNewKeyKeepsTheSecond) {
    PlayerLoadout l;
    // The second E has to match the entry just appended for the first, within the same call.
    l.SyncConsumables(std::vector{Pack("E", 3, "first"), Pack("E", 4, "second")});
    EXPECT_EQ(Keys(l), "E=4");
    EXPECT_EQ(l.consumables[0].id, "second");
}

TEST(PlayerLoadoutTest, SyncConsumablesWithNoListChangesNothing) {
    PlayerLoadout l;
    l.consumables = {Pack("A", 1)};
    l.SyncConsumables(std::nullopt);
    l.SyncConsumables(std::vector<UserConsumable>{});
    EXPECT_EQ(Keys(l), "A=1");
    EXPECT_TRUE(l.equipables.empty());
    EXPECT_TRUE(l.loadout.empty());
}

} // namespace
