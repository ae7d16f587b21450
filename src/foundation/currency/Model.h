/*
 * Holds the catalogue and balance types shared by the currency code. Definitions say which
 * currencies and items exist, and exchange items point at a definition through a shared pointer,
 * adding an amount or a price. A reward groups exchange items of both kinds, and CurrencyBalance
 * pairs a currency with its current value. The fields are public and the pointers start null, so
 * code that receives these objects has to allow for a missing definition.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

namespace Qarn::Economy::Model {

namespace detail {
// An inline function has one static counter for the whole program, so numbers don't repeat between
// source files. Counting starts at 1, which leaves 0 free to mean no object in logs.
inline int NextInstanceId() {
    static std::atomic<int> next{1};
    return next++;
}
} // namespace detail

// Catalogue entries are shared objects: the cache and the events hand out the same instance.
class ConfigurationItemDefinition {
public:
    virtual ~ConfigurationItemDefinition() = default;
    virtual std::string Type() const = 0;
    int GetInstanceID() const { return instanceId_; }

    std::string Id;
    std::string Name;

private:
    // Taken once at construction; a copy of a definition carries the same number as its source.
    int instanceId_ = detail::NextInstanceId();
};

class CurrencyDefinition : public ConfigurationItemDefinition {
public:
    CurrencyDefinition() = default;
    CurrencyDefinition(std::string id, std::string name, int max, int initial, bool infinite)
        : Initial(initial), Max(max), Infinite(infinite) {
        // Id and Name belong to the base class, so they can't stand in the initializer list.
        Id = std::move(id);
        Name = std::move(name);
    }
    std::string Type() const override { return "CURRENCY"; }
    // The library keeps no balance here; the cache does.
    std::int64_t* GetPlayerBalanceAsync() const { return nullptr; }

    // The balance a player has while the storage holds none for this currency.
    int Initial = 0;
    // Upper bound for increments and decrements, ignored when Infinite is set.
    int Max = 0;
    bool Infinite = false;
    std::shared_ptr<engine::Sprite> Icon;
};

class PlayerInventoryItem;

class InventoryItemDefinition : public ConfigurationItemDefinition {
public:
    std::string Type() const override { return "INVENTORY_ITEM"; }
    std::vector<std::shared_ptr<PlayerInventoryItem>> GetAllPlayersInventoryItems() const;
};

// An exchange item has its own Id, apart from the Id of the definition it points at. Balances are
// looked up by the currency's Id, but ownership is stored under the PlayerInventoryItem's own Id.
class ExchangeItemDefinition {
public:
    virtual ~ExchangeItemDefinition() = default;
    virtual std::string Type() const = 0;

    std::string Id;
    std::string Name;
};

class CurrencyExchangeItem : public ExchangeItemDefinition {
public:
    CurrencyExchangeItem() = default;
    CurrencyExchangeItem(std::string id, std::shared_ptr<CurrencyDefinition> currency, std::int64_t amount)
        : CurrenncyItem(std::move(currency)), Amount(amount) {
        Id = std::move(id);
    }
    std::string Type() const override { return "CURRENCY_EXCHANGE_ITEM"; }

    std::shared_ptr<CurrencyDefinition> CurrenncyItem;
    // 64 bits: the server's balances are mirrored through these without truncation.
    std::int64_t Amount = 0;
};

class PlayerInventoryItem : public ExchangeItemDefinition {
public:
    std::string Type() const override { return "INVENTORY_EXCHANGE_ITEM"; }

    std::shared_ptr<CurrencyExchangeItem> Price;
    std::shared_ptr<InventoryItemDefinition> ItemDeifnition;
};

class Reward : public ExchangeItemDefinition {
public:
    std::string Type() const override { return "REWARD"; }

    std::vector<std::shared_ptr<CurrencyExchangeItem>> Currency;
    std::vector<std::shared_ptr<PlayerInventoryItem>> Inventory;
};

struct CurrencyBalance {
    // The type is written with Model:: because the field takes the same name inside this struct.
    std::shared_ptr<Model::CurrencyDefinition> CurrencyDefinition;
    std::int64_t Balance = 0;
};

} // namespace Qarn::Economy::Model

namespace Qarn::Economy {
using Model::CurrencyBalance;
using Model::CurrencyDefinition;
using Model::CurrencyExchangeItem;
using Model::InventoryItemDefinition;
using Model::PlayerInventoryItem;
using CurrencyDefinitionPtr = std::shared_ptr<CurrencyDefinition>;
} // namespace Qarn::Economy
