/*
 * Pins down how two lists are joined or subtracted by key: stored entries whose key also comes in
 * are dropped, then a merge appends the incoming list unchanged. The order of the result is part
 * of what is checked.
 */
#include "foundation/storage/KeyedMerge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace foundation {
namespace {

struct Item {
    std::optional<std::string> key;
    int version = 0;
    bool operator==(const Item&) const = default;
};

std::vector<std::string> Keys(const std::vector<Item>& items) {
    std::vector<std::string> keys;
    for (const Item& item : items) {
        keys.push_back(item.key.value_or("<null>") + std::to_string(item.version));
    }
    return keys;
}

TEST(KeyedMergeTest, IncomingEntriesReplaceTheirNamesakesAtTheBack) {
    std::vector<Item> stored{{"a", 0}, {"b", 0}, {"c", 0}};
    MergeByKey(stored, {{"b", 1}, {"d", 1}});
    EXPECT_EQ(Keys(stored), (std::vector<std::string>{"a0", "c0", "b1", "d1"}));
}

// Both stored entries with key a go, whatever their version, and the stored entry without a key
// goes because an incoming one has none either; the three incoming entries remain.
TEST(KeyedMergeTest, DuplicatesAmongIncomingAreAllKeptAndAbsentKeysMatchEachOther) {
    std::vector<Item> stored{{std::nullopt, 0}, {"a", 0}, {"a", 5}};
    MergeByKey(stored, {{"a", 1}, {"a", 2}, {std::nullopt, 1}});
    EXPECT_EQ(Keys(stored), (std::vector<std::string>{"a1", "a2", "<null>1"}));
}

TEST(KeyedMergeTest, RemoveByKeyDropsEveryMatch) {
    std::vector<Item> stored{{"a", 0}, {"b", 0}, {"a", 1}, {"c", 0}};
    RemoveByKey(stored, {{"a", 9}, {"x", 0}});
    EXPECT_EQ(Keys(stored), (std::vector<std::string>{"b0", "c0"}));
}

} // namespace
} // namespace foundation
