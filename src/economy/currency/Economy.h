#pragma once

#include "engine/core/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Qarn::Economy {

// One currency of the library: "COIN" or "CASH".
struct CurrencyDefinition {
    std::string Id;
    std::string Name;
    int Max = 0;
    int Initial = 0;
    bool Infinite = false;
};

struct CurrencyExchangeItem {
    std::string id;
    std::shared_ptr<const CurrencyDefinition> CurrenncyItem;
    int Amount = 0;
};

struct CurrencyBalance {
    std::string Id;
    std::int64_t Balance = 0;
};

struct PlayerInventoryItem {
    std::string id;
};

// Where the balances are read from and written to.
class IEconomyStorage {
public:
    virtual ~IEconomyStorage() = default;
    virtual std::int64_t Load(const std::string& currencyId, std::int64_t defaultValue) = 0;
    virtual void Save(const std::string& currencyId, std::int64_t value) = 0;
};

// The library's configuration, one per process, empty until currencies are given.
class Configuration {
public:
    static Configuration& Load();
    enum class CURRENCY { COIN = 0, CASH = 1 };
    std::shared_ptr<const CurrencyDefinition> GetCurrency(CURRENCY currency) const;
    std::vector<std::shared_ptr<const CurrencyDefinition>> GetCurrencies() const { return currencies_; }
    void UpdateCurrencies(const std::vector<CurrencyDefinition>* newCurrencies);

private:
    std::vector<std::shared_ptr<const CurrencyDefinition>> currencies_;
};

// The balances of the player, kept through the storage.
class Economy {
public:
    using CURRENCY = Configuration::CURRENCY;
    using ResultCallback = std::function<void(bool ok, const std::string& error)>;

    static CurrencyExchangeItem CreateCurrencyExchange(std::shared_ptr<const CurrencyDefinition> currency, int amount);
    // Sets (not adds) the balance of the item's currency, saves it and raises onBalanceUpdated.
    static void SetBalance(const CurrencyExchangeItem& item, ResultCallback result = nullptr);
    static std::optional<CurrencyBalance> GetCurrencyBalance(const std::string& id);
    static void OverrideEconomyStorage(std::shared_ptr<IEconomyStorage> storage);

    static engine::Event<const CurrencyBalance&> onBalanceUpdated;
    static engine::Event<const PlayerInventoryItem&> onPlayersInventoryItemUpdated;

    // Forgets the storage and the handlers (tests).
    static void Reset();
};

} // namespace Qarn::Economy
