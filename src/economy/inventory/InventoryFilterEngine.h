#pragma once

#include "economy/inventory/TagFilterOption.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace economy {

struct InventoryItemData;

// Ordinal, ignoring ASCII case: the order and equality of filter values.
struct IgnoreCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
using FilterSet = std::set<std::string, IgnoreCaseLess>;

// The chips a tab offers and the items a chosen set of chips lets through. Holds the grid's own list, so items
// the grid appends later are seen too.
class InventoryFilterEngine {
public:
    explicit InventoryFilterEngine(std::shared_ptr<std::vector<InventoryItemData>> allItems);

    std::vector<TagFilterOption> GetAvailableTagFilters(const std::string& tabId) const;
    std::vector<InventoryItemData> ApplyFilters(const std::string& currentTabId,
                                                const FilterSet& activeTagFilters) const;
    static bool ItemMatchesAnyFilter(const InventoryItemData* item, const FilterSet* activeTagFilters);
    static bool IsTechnicalTag(const std::string& value);
    static std::string TagToPersian(const std::string& tag);

private:
    std::shared_ptr<std::vector<InventoryItemData>> allItems_;
};

bool EqualsIgnoreCase(const std::string& a, const std::string& b);
bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix);
std::string UpperInvariant(std::string text);

} // namespace economy
