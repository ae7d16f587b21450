/*
 * Checks a priority queue that pops its smallest item first, using items that are ordered by key
 * but compared for equality by id. The tests pin the pop order among equal keys, compare the queue
 * with a plain vector after many removals, and cover the empty queue and NaN keys. Drain empties
 * the queue it is given, so checks on the contents must come before it.
 */
#include "foundation/events/HeapQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace Kavo::EventManager {
namespace {

struct Item {
    float key;
    int id;
    // NaN ranks below each number and ties with another NaN. With plain < and > it would tie with
    // every number, which is no consistent order for a heap.
    int CompareTo(const Item& other) const {
        if (std::isnan(key) || std::isnan(other.key)) {
            return std::isnan(key) == std::isnan(other.key) ? 0 : (std::isnan(key) ? -1 : 1);
        }
        return key < other.key ? -1 : (key > other.key ? 1 : 0);
    }
    // Looks at id alone, so Contains and Remove can be called with a dummy key such as {0.0f, id}.
    bool operator==(const Item& other) const { return id == other.id; }
};

std::vector<float> Drain(HeapQueue<Item>& queue) {
    std::vector<float> keys;
    while (!queue.IsEmpty()) {
        keys.push_back(queue.Pop().key);
    }
    return keys;
}

TEST(HeapQueueTest, EqualKeysPopInTheHeapsOwnOrder) {
    // Ties do not keep insertion order: with four equal keys, 3 comes out before 2.
    const std::vector<std::vector<int>> expected = {{1}, {1, 2}, {1, 2, 3}, {1, 3, 2, 4}};
    for (const auto& order : expected) {
        HeapQueue<Item> queue;
        for (int id = 1; id <= static_cast<int>(order.size()); ++id) {
            queue.Push({0.0f, id});
        }
        std::vector<int> popped;
        while (!queue.IsEmpty()) {
            popped.push_back(queue.Pop().id);
        }
        EXPECT_EQ(popped, order);
    }
}

TEST(HeapQueueTest, PopsInKeyOrderAfterRemovals) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> keyOf(0, 50);
    HeapQueue<Item> queue;
    std::vector<Item> kept;
    for (int id = 0; id < 300; ++id) {
        const Item item{static_cast<float>(keyOf(rng)), id};
        queue.Push(item);
        kept.push_back(item);
    }
    for (int id = 0; id < 300; id += 3) {
        EXPECT_TRUE(queue.Contains({0.0f, id}));
        queue.Remove({0.0f, id});
        EXPECT_FALSE(queue.Contains({0.0f, id}));
        std::erase_if(kept, [id](const Item& item) { return item.id == id; });
    }
    // Removing an id that was never pushed must change nothing: 300 pushed, 100 removed (0, 3, ...
    // 297), 200 left.
    queue.Remove({0.0f, 9999});
    ASSERT_EQ(queue.Count(), static_cast<int>(kept.size()));
    std::vector<float> expected;
    for (const Item& item : kept) {
        expected.push_back(item.key);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Drain(queue), expected);
}

TEST(HeapQueueTest, EmptyQueueAccessFails) {
    HeapQueue<Item> queue;
    EXPECT_THROW(queue.Peek(), std::out_of_range);
    EXPECT_THROW(queue.Pop(), std::out_of_range);
    EXPECT_EQ(queue.GetItemIndex({0.0f, 1}), -1);
    queue.Push({1.0f, 1});
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
}

TEST(HeapQueueTest, NaNSortsFirst) {
    HeapQueue<Item> queue;
    queue.Push({1.0f, 1});
    queue.Push({std::numeric_limits<float>::quiet_NaN(), 2});
    queue.Push({-5.0f, 3});
    EXPECT_EQ(queue.Pop().id, 2);
    EXPECT_EQ(queue.Pop().id, 3);
    EXPECT_EQ(queue.Pop().id, 1);
}

} // namespace
} // namespace Kavo::EventManager
