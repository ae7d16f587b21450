#pragma once

// The stores behind the queries, for the query sources only.
#include "foundation/io/IO.h"
#include "foundation/storage/KeyedMerge.h"
#include "foundation/storage/LocalDB.h"

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

template <class T> std::optional<T> LocalDB::Read(const char* key) { return com::kavo::io::IO::ReadStored<T>(key); }

// A stored list of server rows, read as the model reads it: null rows are skipped.
template <class T> std::optional<std::vector<T>> LocalDB::ReadRows(const char* key) {
    return Read<pool::json::RowList<T>>(key);
}

// A shipped resource's text read as T: nothing when it is empty or null, nothing and an error line when it does not
// read as T (shipped files are not moved aside).
template <class T> std::optional<T> LocalDB::ParseResource(std::string_view text, std::string_view name) {
    if (text.empty()) {
        return std::nullopt;
    }
    auto read = pool::json::Parse<std::optional<T>>(text);
    if (!read.Ok()) {
        LogUnreadableResource(name, read.GetError().Text());
        return std::nullopt;
    }
    return std::move(read).Value();
}

template <class T> void LocalDB::Write(const char* key, const T& value) { com::kavo::io::IO::Save(value, key); }

template <class Item>
void LocalDB::UpdateKeyedList(const char* key, const std::optional<std::vector<Item>>& incomingItems, bool forceReset) {
    if (forceReset) {
        Write(key, incomingItems);
        return;
    }
    std::optional<std::vector<Item>> stored = ReadRows<Item>(key);
    if (!incomingItems) {
        return;
    }
    std::vector<Item> items = stored ? std::move(*stored) : std::vector<Item>{};
    MergeByKey(items, *incomingItems);
    Write(key, items);
}

} // namespace foundation
