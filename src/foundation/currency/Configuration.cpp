/*
 * Keeps the economy's definitions in two mixed lists and sorts them out by type tag on each
 * request. The templates at the top do the work: OfType and FirstOfType filter a list by tag and
 * cast the matches, and Replace swaps out every entry of one tag. The public getters and most
 * updates only pair a list with its tag, so a wrong pairing would silently find nothing. Rewards
 * and single exchange items are appended instead of replaced.
 */
#include "foundation/currency/Configuration.h"

#include <algorithm>

namespace Qarn::Economy {

namespace {

// The cast is unchecked: whatever carries the tag must really be a T. Null entries are skipped,
// list order is kept, and the new vector shares its objects with the catalogue.
template <class T, class List>
std::vector<std::shared_ptr<T>> OfType(const List& list, const char* type) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& item : list) {
        if (item && item->Type() == type) {
            out.push_back(std::static_pointer_cast<T>(item));
        }
    }
    return out;
}

// The earliest entry wins when two share an Id; null when none matches.
template <class T, class List>
std::shared_ptr<T> FirstOfType(const List& list, const char* type, const std::string& id) {
    for (const auto& item : list) {
        if (item && item->Type() == type && item->Id == id) {
            return std::static_pointer_cast<T>(item);
        }
    }
    return nullptr;
}

// Null and an empty list both just remove the tag's entries. New entries go to the end: replacing
// the currencies in [COIN, sword, CASH] with [GEM] leaves [sword, GEM].
template <class List, class T>
void Replace(List& list, const char* type, const std::vector<std::shared_ptr<T>>* items) {
    std::erase_if(list, [&](const auto& item) { return item && item->Type() == type; });
    if (items) {
        list.insert(list.end(), items->begin(), items->end());
    }
}

} // namespace

const char* CurrencyId(CURRENCY currency) { return currency == CURRENCY::COIN ? "COIN" : "CASH"; }

// Compares definitions by Id, not by pointer, so an item built on another copy of this definition
// counts as well. Items without a definition are passed over.
std::vector<std::shared_ptr<PlayerInventoryItem>> Model::InventoryItemDefinition::GetAllPlayersInventoryItems() const {
    std::vector<std::shared_ptr<PlayerInventoryItem>> out;
    for (const auto& item : Configuration::Load().GetPlayerInventoryItems()) {
        if (item->ItemDeifnition && item->ItemDeifnition->Id == Id) {
            out.push_back(item);
        }
    }
    return out;
}

Configuration& Configuration::Load() {
    // Constructed on the first call and shared by all callers from then on.
    static Configuration instance;
    return instance;
}

void Configuration::UpdateCurrencies(const std::vector<std::shared_ptr<CurrencyDefinition>>* currencies) {
    Replace(EconomyItems, CURRENCY_SDK_MODEL_TYPE, currencies);
}

void Configuration::UpdateCurrencies(const std::vector<CurrencyDefinition>* currencies) {
    if (!currencies) {
        // The cast picks the pointer-list overload; a bare nullptr would fit both.
        UpdateCurrencies(static_cast<const std::vector<std::shared_ptr<CurrencyDefinition>>*>(nullptr));
        return;
    }
    std::vector<std::shared_ptr<CurrencyDefinition>> made;
    for (const auto& c : *currencies) {
        made.push_back(std::make_shared<CurrencyDefinition>(c.Id, c.Name, c.Max, c.Initial, c.Infinite));
        // The icon is not a constructor argument, so it has to be carried over separately.
        made.back()->Icon = c.Icon;
    }
    UpdateCurrencies(&made);
}

void Configuration::UpdateInventoryItems(const std::vector<std::shared_ptr<InventoryItemDefinition>>* items) {
    Replace(EconomyItems, INVENTORY_ITEM_SDK_MODEL_TYPE, items);
}

void Configuration::UpdatePlayerInventoryItems(const std::vector<std::shared_ptr<PlayerInventoryItem>>* items) {
    Replace(EconomyExchangeItems, PLAYER_INVENTORY_ITEM_SDK_MODEL_TYPE, items);
}

// Adds to the rewards already present and removes none. With a repeated Id, GetRewardItem keeps
// returning the one added first. Null changes nothing.
void Configuration::UpdateRewardItems(const std::vector<std::shared_ptr<Model::Reward>>* rewards) {
    if (rewards) {
        EconomyExchangeItems.insert(EconomyExchangeItems.end(), rewards->begin(), rewards->end());
    }
}

void Configuration::AddExchangeItem(std::shared_ptr<Model::ExchangeItemDefinition> item) {
    EconomyExchangeItems.push_back(std::move(item));
}

std::vector<std::shared_ptr<CurrencyDefinition>> Configuration::GetCurrencies() const {
    return OfType<CurrencyDefinition>(EconomyItems, CURRENCY_SDK_MODEL_TYPE);
}
std::vector<std::shared_ptr<InventoryItemDefinition>> Configuration::GetInventoryItems() const {
    return OfType<InventoryItemDefinition>(EconomyItems, INVENTORY_ITEM_SDK_MODEL_TYPE);
}
std::vector<std::shared_ptr<CurrencyExchangeItem>> Configuration::GetCurrencyExchangeItems() const {
    return OfType<CurrencyExchangeItem>(EconomyExchangeItems, CURRENCY_EXCHANGE_ITEM_SDK_MODEL_TYPE);
}
std::vector<std::shared_ptr<PlayerInventoryItem>> Configuration::GetPlayerInventoryItems() const {
    return OfType<PlayerInventoryItem>(EconomyExchangeItems, PLAYER_INVENTORY_ITEM_SDK_MODEL_TYPE);
}
std::vector<std::shared_ptr<Model::Reward>> Configuration::GetRewardItems() const {
    return OfType<Model::Reward>(EconomyExchangeItems, REWARD_SDK_MODEL_TYPE);
}

std::shared_ptr<CurrencyDefinition> Configuration::GetCurrency(const std::string& id) const {
    return FirstOfType<CurrencyDefinition>(EconomyItems, CURRENCY_SDK_MODEL_TYPE, id);
}
// Looks up by the enum's Id text, so it finds a currency only if its definition uses exactly
// "COIN" or "CASH".
std::shared_ptr<CurrencyDefinition> Configuration::GetCurrency(CURRENCY currency) const {
    return GetCurrency(std::string(CurrencyId(currency)));
}
std::shared_ptr<InventoryItemDefinition> Configuration::GetInventoryItem(const std::string& id) const {
    return FirstOfType<InventoryItemDefinition>(EconomyItems, INVENTORY_ITEM_SDK_MODEL_TYPE, id);
}
std::shared_ptr<CurrencyExchangeItem> Configuration::GetCurrencyExchangeItem(const std::string& id) const {
    return FirstOfType<CurrencyExchangeItem>(EconomyExchangeItems, CURRENCY_EXCHANGE_ITEM_SDK_MODEL_TYPE, id);
}
std::shared_ptr<PlayerInventoryItem> Configuration::GetPlayerInventoryItem(const std::string& id) const {
    return FirstOfType<PlayerInventoryItem>(EconomyExchangeItems, PLAYER_INVENTORY_ITEM_SDK_MODEL_TYPE, id);
}
std::shared_ptr<Model::Reward> Configuration::GetRewardItem(const std::string& id) const {
    return FirstOfType<Model::Reward>(EconomyExchangeItems, REWARD_SDK_MODEL_TYPE, id);
}

// Drops only the catalogue's references; objects that others still hold live on.
void Configuration::Clear() {
    EconomyItems.clear();
    EconomyExchangeItems.clear();
}

} // namespace Qarn::Economy
