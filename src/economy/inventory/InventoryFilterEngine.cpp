/*
 * Works out which filter chips a tab offers and which catalogue items pass the chosen ones.
 * GetAvailableTagFilters scans the shared list for the tab's items and turns their tags and
 * categories into options; values picked from these come back as a FilterSet, by which
 * ApplyFilters copies out the matching items in id order. Tabs, tags and category keys are
 * compared ignoring ASCII case in both directions, so a value offered as "Vip" still matches an
 * item tagged "VIP".
 */
#include "economy/inventory/InventoryFilterEngine.h"

#include "economy/cells/InventoryItemData.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <map>

namespace economy {

namespace {
// Ordinal ignoring case compares the upper-case forms ('_' sorts after the letters).
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
} // namespace

// Compares byte by byte as unsigned, so UTF-8 bytes above 127 sort after ASCII even where char is
// signed. A shorter string sorts before a longer one it begins: "cue" comes before "CUE_1".
bool IgnoreCaseLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(Upper(x)) < static_cast<unsigned char>(Upper(y));
    });
}

// The size test must come first: std::equal reads as many characters from b as a has.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Upper(x) == Upper(y);
           });
}

bool StartsWithIgnoreCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Only a to z change; the bytes of Persian or other UTF-8 text pass through untouched.
std::string UpperInvariant(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), Upper);
    return text;
}

// A null list becomes an empty one, so the methods can dereference allItems_ without a check.
InventoryFilterEngine::InventoryFilterEngine(std::shared_ptr<std::vector<InventoryItemData>> allItems)
    : allItems_(allItems ? std::move(allItems) : std::make_shared<std::vector<InventoryItemData>>()) {}

// True for tags that steer the program and should not become chips. An empty value counts as
// technical. Rarity tags count as not technical here; GetAvailableTagFilters drops them itself at
// its end.
bool InventoryFilterEngine::IsTechnicalTag(const std::string& value) {
    if (value.empty()) {
        return true;
    }
    if (StartsWithIgnoreCase(value, "RARITY_")) {
        return false;
    }
    for (const char* prefix : {"INVENTORY_", "LEVEL_", "CATEGORY_"}) {
        if (StartsWithIgnoreCase(value, prefix)) {
            return true;
        }
    }
    static const char* const technical[] = {"CONSUMABLE", "AVATAR", "EMOTE", "EQUIPPABLE", "CUE",
                                            "DEFAULT",    "SENTENCE", "HIDDEN", "FRAME",    "CUE_EFFECT"};
    // These names must match as a whole: "cue" is technical, "CUE_GOLD" is not.
    const std::string upper = UpperInvariant(value);
    return std::any_of(std::begin(technical), std::end(technical), [&](const char* t) { return upper == t; });
}

// Gives the label only; the option keeps the raw tag as its value. An unknown tag is returned in
// its own spelling.
std::string InventoryFilterEngine::TagToPersian(const std::string& tag) {
    if (tag.empty()) {
        return tag;
    }
    const std::string upper = UpperInvariant(tag);
    if (upper == "FREE") {
        return "رایگان";
    }
    if (upper == "REWARD") {
        return "جایزه";
    }
    if (upper == "CASH") {
        return "پول نقد";
    }
    return tag;
}

std::vector<TagFilterOption> InventoryFilterEngine::GetAvailableTagFilters(const std::string& tabId) const {
    std::vector<TagFilterOption> out;
    if (tabId.empty()) {
        return out;
    }
    bool male = false, female = false, vip = false, hasEffect = false;
    FilterSet others;
    // Keyed ignoring case, and emplace keeps the first entry, so "Gold" and "GOLD" give one chip
    // with the name met first.
    std::map<std::string, std::string, IgnoreCaseLess> categories;
    for (const auto& item : *allItems_) {
        if (!EqualsIgnoreCase(item.type, tabId)) {
            continue;
        }
        for (const auto& tag : item.tags.value_or(std::vector<std::string>{})) {
            if (tag.empty() || IsTechnicalTag(tag)) {
                continue;
            }
            const std::string upper = UpperInvariant(tag);
            if (upper == "MALE") {
                male = true;
            } else if (upper == "FEMALE") {
                female = true;
            } else if (upper == "VIP") {
                vip = true;
            } else if (upper == "HAS_EFFECT") {
                hasEffect = true;
            } else {
                // Being a FilterSet, this also drops repeats that differ only in case and yields
                // the remaining tags in sorted order.
                others.insert(tag);
            }
        }
        if (!item.categoryKey.empty() && !item.categoryName.empty()) {
            categories.emplace(item.categoryKey, item.categoryName);
        }
    }
    for (const auto& [key, name] : categories) {
        if (!IsTechnicalTag(key)) {
            out.push_back({key, name});
        }
    }
    // Chip order is fixed: categories by key, then these four, then the other tags.
    if (male) out.push_back({"MALE", "مردانه"});
    if (female) out.push_back({"FEMALE", "زنانه"});
    if (vip) out.push_back({"VIP", "VIP"});
    if (hasEffect) out.push_back({"HAS_EFFECT", "افکتدار"});
    for (const auto& tag : others) {
        if (!StartsWithIgnoreCase(tag, "RARITY_")) {
            out.push_back({tag, TagToPersian(tag)});
        }
    }
    return out;
}

// One matching value is enough: with the filters VIP and FREE, an item tagged only FREE passes. An
// empty set matches nothing here, so ApplyFilters tests for "no filters" before it calls this.
bool InventoryFilterEngine::ItemMatchesAnyFilter(const InventoryItemData* item, const FilterSet* filters) {
    if (!item || !filters) {
        return false;
    }
    for (const auto& value : *filters) {
        if (value.empty()) {
            continue;
        }
        if (!item->categoryKey.empty() && EqualsIgnoreCase(item->categoryKey, value)) {
            return true;
        }
        if (item->tags && std::any_of(item->tags->begin(), item->tags->end(), [&](const std::string& t) {
                return !t.empty() && EqualsIgnoreCase(t, value);
            })) {
            return true;
        }
    }
    return false;
}

std::vector<InventoryItemData> InventoryFilterEngine::ApplyFilters(const std::string& currentTabId,
                                                                   const FilterSet& activeTagFilters) const {
    std::vector<InventoryItemData> out;
    if (currentTabId.empty()) {
        engine::Log::Warning("[InventoryFilterEngine] ApplyFilters — no current tab id.");
        return out;
    }
    for (const auto& item : *allItems_) {
        if (EqualsIgnoreCase(item.type, currentTabId) &&
            (activeTagFilters.empty() || ItemMatchesAnyFilter(&item, &activeTagFilters))) {
            out.push_back(item);
        }
    }
    // Ids compare as text, so "cue_10" comes before "cue_2". Ids equal but for case keep their
    // catalogue order.
    std::stable_sort(out.begin(), out.end(),
                     [](const InventoryItemData& a, const InventoryItemData& b) { return IgnoreCaseLess{}(a.id, b.id); });
    return out;
}

} // namespace economy
