#pragma once

#include <algorithm>
#include <vector>

namespace foundation {

// Removes every stored entry whose key equals the key of any of `items` (exact comparison).
template <class Item> void RemoveByKey(std::vector<Item>& stored, const std::vector<Item>& items) {
    std::erase_if(stored, [&](const Item& entry) {
        return std::any_of(items.begin(), items.end(), [&](const Item& item) { return item.key == entry.key; });
    });
}

// The merge of the stored item lists by `key`: every stored entry whose key an incoming item carries goes,
// then all incoming items are appended in their order (duplicates among them are all kept). Stored entries the
// incoming list does not mention keep their order at the front.
template <class Item> void MergeByKey(std::vector<Item>& stored, const std::vector<Item>& incoming) {
    RemoveByKey(stored, incoming);
    stored.insert(stored.end(), incoming.begin(), incoming.end());
}

} // namespace foundation
