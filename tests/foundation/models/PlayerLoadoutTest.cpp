/*
 * Checks the player's loadout record: reading it from JSON, merging replies into it and answering
 * lookups by an item's key. Owned equipables carry the equipped flags and the loadout list is
 * rebuilt from the flagged ones, so a test that sets equipables by hand needs a rebuild or a sync
 * before that list agrees with them. Consumables are merged by key on a separate path. Small
 * helpers flatten the record to one line, so one comparison covers order, amounts and flags.
 */
#include "economy/cells/InventoryItemData.h"
#include "foundation/models/PlayerLoadout.h"
#include "tests/foundation/models/RecordFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using economy::PlayerLoadout;
using Tavrin::Network::Api::UserConsumable;
using Tavrin::Network::Api::UserEquippable;
using records_test::ExpectByteRoundTrip;
using records_test::ReadError;

UserConsumable Pack(std::string key, std::optional<int> amount, std::string id = "") {
    UserConsumable c;
    c.id = std::move(id);
    c.key = std::move(key);
    c.amount = amount;
    return c;
}

// Gives key=amount pairs in list order, with "null" for an absent amount: A with 7 and C without
// an amount read "A=7 C=null". A record with an empty key still shows, as "=9".
std::string Keys(const PlayerLoadout& l) {
    std::string out;
    for (const auto& c : l.consumables) {
        out += (out.empty() ? "" : " ") + c.key + "=" + (c.amount ? std::to_string(*c.amount) : "null");
    }
    return out;
}

TEST(PlayerLoadoutTest, LoadoutRoundTripsByteForByte) {
    auto l = ExpectByteRoundTrip<PlayerLoadout>("tests/foundation/models/fixtures/PlayerLoadout.json");
    ASSERT_EQ(l.equipables.size(), 3u);
    ASSERT_EQ(l.loadout.size(), 2u);
    EXPECT_EQ(l.loadout[0].itemKey, "INVENTORY_CUE");
    EXPECT_EQ(l.loadout[0].key, "INVENTORY_CUE_002");
    EXPECT_EQ(l.consumables[0].amount, 15);
    // An absent amount is held apart from 0 in the record, although GetConsumableAmount reports it
    // as 0.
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
    // Skipped nulls still count in the error path: the broken record is named by its index in the
    // text, 1, although it would have been the first one kept.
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
    // Of the five entries, the two nulls and the empty key are dropped, A goes from 1 to 7 and B
    // is appended.
    EXPECT_EQ(Keys(l), "A=7 B=3");
}

TEST(PlayerLoadoutTest, SyncConsumablesMergesByKey) {
    PlayerLoadout l;
    l.consumables = {Pack("A", 1), Pack("", 9), Pack("B", 2)};
    l.SyncConsumables(std::vector{Pack("B", 20, "new"), Pack("C", std::nullopt), Pack("", 5), Pack("A", 0)});
    // Same key replaced in place by the whole incoming record, new key appended, empty incoming key skipped.
    EXPECT_EQ(Keys(l), "A=0 =9 B=20 C=null");
    EXPECT_EQ(l.consumables[2].id, "new");
}

TEST(PlayerLoadoutTest, SyncConsumablesTwiceTheSameNewKeyKeepsTheSecond) {
    PlayerLoadout l;
    // Matching has to cover records added by the same reply, not only those stored before it, or E
    // would be listed twice.
    l.SyncConsumables(std::vector{Pack("E", 3, "first"), Pack("E", 4, "second")});
    EXPECT_EQ(Keys(l), "E=4");
    EXPECT_EQ(l.consumables[0].id, "second");
}

TEST(PlayerLoadoutTest, SyncConsumablesWithNoListChangesNothing) {
    PlayerLoadout l;
    l.consumables = {Pack("A", 1)};
    l.SyncConsumables(std::nullopt);
    // An empty list is not read as "owns nothing": A stays.
    l.SyncConsumables(std::vector<UserConsumable>{});
    EXPECT_EQ(Keys(l), "A=1");
    EXPECT_TRUE(l.equipables.empty());
    EXPECT_TRUE(l.loadout.empty());
}

// The family goes into itemKey. The category field is left at its default, and the test that needs
// it fills it in.
UserEquippable Owned(std::string key, std::string family, bool equipped) {
    UserEquippable e;
    e.key = std::move(key);
    e.itemKey = std::move(family);
    e.isEquipped = equipped;
    return e;
}

economy::InventoryItemData ItemOf(std::string id) {
    economy::InventoryItemData item;
    item.id = std::move(id);
    return item;
}

// Lists the owned items with * on each equipped one, then a bar, then the loadout keys, as in
// "CUE_1* CUE_2 | CUE_1". Printing both halves shows a loadout list that is out of step with the
// flags.
std::string Flags(const PlayerLoadout& l) {
    std::string out;
    for (const auto& e : l.equipables) {
        out += (out.empty() ? "" : " ") + e.key + (e.isEquipped ? "*" : "");
    }
    out += " |";
    for (const auto& e : l.loadout) {
        out += " " + e.key;
    }
    return out;
}

TEST(PlayerLoadoutTest, LookupsGoByTheItemsKey) {
    PlayerLoadout l;
    l.equipables = {Owned("CUE_1", "INVENTORY_CUE", true), Owned("CUE_2", "INVENTORY_CUE", false)};
    l.RebuildLoadout();
    l.consumables = {Pack("EMOTE_1", 7), Pack("EMOTE_2", std::nullopt)};
    // Keys match by exact case, so "cue_1" finds nothing. A consumable is not equippable, and both
    // a null amount and an unknown key give 0.
    struct Case {
        const char* id;
        bool equipped, equippable;
        int amount;
    } cases[] = {{"CUE_1", true, true, 0}, {"CUE_2", false, true, 0}, {"cue_1", false, false, 0},
                 {"EMOTE_1", false, false, 7}, {"EMOTE_2", false, false, 0}, {"", false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto item = ItemOf(c.id);
        EXPECT_EQ(l.IsEquipped(&item), c.equipped);
        EXPECT_EQ(l.IsEquippable(&item), c.equippable);
        EXPECT_EQ(l.GetConsumableAmount(&item), c.amount);
    }
    // A null item is a valid argument and gets the same answers as an unknown one.
    EXPECT_FALSE(l.IsEquipped(nullptr));
    EXPECT_FALSE(l.IsEquippable(nullptr));
    EXPECT_EQ(l.GetConsumableAmount(nullptr), 0);
}

TEST(PlayerLoadoutTest, SyncLoadoutKeepsOneEquippedItemPerFamily) {
    struct Case {
        const char* name;
        // No reply (nullopt) is kept apart from an empty reply, because only the latter rebuilds
        // the loadout list.
        std::optional<std::vector<UserEquippable>> incoming;
        // In the first case the incoming CUE_2 has no family, yet CUE_1 loses its flag, so the
        // family must come from the stored record. AV_1 belongs to another family and keeps its
        // flag.
        const char* after;
    } cases[] = {
        {"a one-record reply unflags the family's other item",
         std::vector{Owned("CUE_2", "", true)}, "CUE_1 CUE_2* AV_1* AV_2 | CUE_2 AV_1"},
        {"a full reply is taken as it is",
         std::vector{Owned("CUE_1", "INVENTORY_CUE", false), Owned("CUE_2", "INVENTORY_CUE", true),
                     Owned("AV_1", "INVENTORY_AVATAR", false), Owned("AV_2", "INVENTORY_AVATAR", true)},
         "CUE_1 CUE_2* AV_1 AV_2* | CUE_2 AV_2"},
        {"an unowned key is ignored", std::vector{Owned("CUE_9", "INVENTORY_CUE", true)},
         "CUE_1* CUE_2 AV_1* AV_2 | CUE_1 AV_1"},
        {"an empty reply only rebuilds", std::vector<UserEquippable>{}, "CUE_1* CUE_2 AV_1* AV_2 | CUE_1 AV_1"},
        {"no reply changes nothing", std::nullopt, "CUE_1* CUE_2 AV_1* AV_2 | stale"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerLoadout l;
        l.equipables = {Owned("CUE_1", "INVENTORY_CUE", true), Owned("CUE_2", "INVENTORY_CUE", false),
                        Owned("AV_1", "INVENTORY_AVATAR", true), Owned("AV_2", "INVENTORY_AVATAR", false)};
        // This entry matches no owned item, so it shows whether the list was rebuilt: it
        // disappears whenever a reply is given, even an empty one, and stays only for nullopt.
        l.loadout = {Owned("stale", "", true)};
        std::optional<pool::json::RowList<UserEquippable>> incoming;
        if (c.incoming) {
            incoming = pool::json::RowList<UserEquippable>(*c.incoming);
        }
        l.SyncLoadout(incoming);
        EXPECT_EQ(Flags(l), c.after);
    }
}

TEST(PlayerLoadoutTest, TheFamilyIsTheCategoryWhenTheRecordCarriesTheItemsKey) {
    PlayerLoadout l;
    auto cue = [](std::string key, bool on) {
        // Here itemKey repeats the item's own key, so grouping by it would make each cue a family
        // of its own and leave CUE_1 equipped. The shared category is what lets CUE_2 replace it.
        auto e = Owned(key, key, on);
        e.itemCategoryKey = "INVENTORY_CUE";
        return e;
    };
    l.equipables = {cue("CUE_1", true), cue("CUE_2", false)};
    l.SyncLoadout(pool::json::RowList<UserEquippable>(std::vector{Owned("CUE_2", "", true)}));
    EXPECT_EQ(Flags(l), "CUE_1 CUE_2* | CUE_2");
}

TEST(PlayerLoadoutTest, APurchaseReplyListsEachOwnedItemOnce) {
    PlayerLoadout l;
    l.equipables = {Owned("CUE_1", "INVENTORY_CUE", true)};
    // CUE_1 is already owned and must not be listed again, so only CUE_2 is added; the nullopt
    // call after it adds nothing.
    l.AddEquippables(pool::json::RowList<UserEquippable>(
        std::vector{Owned("CUE_1", "INVENTORY_CUE", true), Owned("CUE_2", "INVENTORY_CUE", false)}));
    l.AddEquippables(std::nullopt);
    l.RebuildLoadout();
    EXPECT_EQ(Flags(l), "CUE_1* CUE_2 | CUE_1");
}

} // namespace
