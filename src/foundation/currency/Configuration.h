/*
 * Declares the shared catalogue of economy definitions and the narrow read-only view of it.
 * Entries of several kinds share two public lists and are told apart by the type tags below, which
 * the typed getters filter on. The update methods fill the lists, and lookups by Id then hand out
 * shared pointers to the same objects, not copies.
 */
#pragma once

#include "foundation/currency/Model.h"

#include <memory>
#include <string>
#include <vector>

namespace Qarn::Economy {

// The two currencies the game knows; the value's name is the currency's Id.
enum class CURRENCY { COIN = 0, CASH = 1 };

// Read access to currencies and item definitions only; prices, player items and rewards need the
// concrete class.
class IEconomyConfiguration {
public:
    virtual ~IEconomyConfiguration() = default;
    virtual std::vector<std::shared_ptr<CurrencyDefinition>> GetCurrencies() const = 0;
    virtual std::vector<std::shared_ptr<InventoryItemDefinition>> GetInventoryItems() const = 0;
    virtual std::shared_ptr<CurrencyDefinition> GetCurrency(const std::string& id) const = 0;
    virtual std::shared_ptr<InventoryItemDefinition> GetInventoryItem(const std::string& id) const = 0;
};

// The process's catalogue of currencies and ownable items, made empty on first use.
class Configuration final : public IEconomyConfiguration {
public:
    using CURRENCY = Economy::CURRENCY;
    static constexpr const char* CURRENCY_SDK_MODEL_TYPE = "CURRENCY";
    static constexpr const char* CURRENCY_EXCHANGE_ITEM_SDK_MODEL_TYPE = "CURRENCY_EXCHANGE_ITEM";
    static constexpr const char* INVENTORY_ITEM_SDK_MODEL_TYPE = "INVENTORY_ITEM";
    // The text differs from the constant's name, so compare against the constant and not against a
    // string typed by hand.
    static constexpr const char* PLAYER_INVENTORY_ITEM_SDK_MODEL_TYPE = "INVENTORY_EXCHANGE_ITEM";
    static constexpr const char* REWARD_SDK_MODEL_TYPE = "REWARD";

    static Configuration& Load();

    // Swaps the whole set of currencies; null removes them all. The two updates for items below
    // work the same way.
    void UpdateCurrencies(const std::vector<std::shared_ptr<CurrencyDefinition>>* currencies);
    // Each value becomes a new definition object.
    void UpdateCurrencies(const std::vector<CurrencyDefinition>* currencies);
    void UpdateInventoryItems(const std::vector<std::shared_ptr<InventoryItemDefinition>>* items);
    void UpdatePlayerInventoryItems(const std::vector<std::shared_ptr<PlayerInventoryItem>>* items);
    // Appends, unlike the updates above.
    void UpdateRewardItems(const std::vector<std::shared_ptr<Model::Reward>>* rewards);
    void AddExchangeItem(std::shared_ptr<Model::ExchangeItemDefinition> item);

    std::vector<std::shared_ptr<CurrencyDefinition>> GetCurrencies() const override;
    std::vector<std::shared_ptr<InventoryItemDefinition>> GetInventoryItems() const override;
    std::vector<std::shared_ptr<CurrencyExchangeItem>> GetCurrencyExchangeItems() const;
    std::vector<std::shared_ptr<PlayerInventoryItem>> GetPlayerInventoryItems() const;
    std::vector<std::shared_ptr<Model::Reward>> GetRewardItems() const;

    // The lookups by Id return null when nothing matches, so callers must test the result.
    std::shared_ptr<CurrencyDefinition> GetCurrency(const std::string& id) const override;
    std::shared_ptr<CurrencyDefinition> GetCurrency(CURRENCY currency) const;
    std::shared_ptr<InventoryItemDefinition> GetInventoryItem(const std::string& id) const override;
    std::shared_ptr<CurrencyExchangeItem> GetCurrencyExchangeItem(const std::string& id) const;
    std::shared_ptr<PlayerInventoryItem> GetPlayerInventoryItem(const std::string& id) const;
    std::shared_ptr<Model::Reward> GetRewardItem(const std::string& id) const;

    // Empties the catalogue (tests, and a process that starts over).
    void Clear();

    // Holds the CURRENCY and INVENTORY_ITEM kinds; the other three tags belong in
    // EconomyExchangeItems. An entry put in the wrong list is not found by its getter.
    std::vector<std::shared_ptr<Model::ConfigurationItemDefinition>> EconomyItems;
    std::vector<std::shared_ptr<Model::ExchangeItemDefinition>> EconomyExchangeItems;
};

const char* CurrencyId(CURRENCY currency);

} // namespace Qarn::Economy
