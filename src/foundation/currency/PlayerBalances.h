#pragma once

#include "engine/core/Event.h"
#include "foundation/currency/IEconomyStorage.h"
#include "foundation/currency/Model.h"

#include <memory>
#include <string>
#include <vector>

namespace Qarn::Economy {

class IPlayerBalances {
public:
    virtual ~IPlayerBalances() = default;
    virtual engine::Event<const CurrencyBalance&>& BalanceUpdated() = 0;
    virtual const std::vector<std::shared_ptr<CurrencyBalance>>& GetBalances() = 0;
    virtual std::shared_ptr<CurrencyBalance> IncrementBalance(const CurrencyExchangeItem& item) = 0;
    virtual std::shared_ptr<CurrencyBalance> DecrementBalance(const CurrencyExchangeItem& item) = 0;
    virtual std::shared_ptr<CurrencyBalance> SetBalance(const CurrencyExchangeItem& item) = 0;
};

// The balance cache over a replaceable storage. Cached balance objects live as long as the cache and are the
// ones every event carries, so a holder sees later changes through them.
class PlayerBalances : public IPlayerBalances {
public:
    static constexpr const char* TAG = "[CURDBG]";

    PlayerBalances();

    engine::Event<const CurrencyBalance&>& BalanceUpdated() override { return balanceUpdated_; }
    const std::vector<std::shared_ptr<CurrencyBalance>>& GetBalances() override;
    std::shared_ptr<CurrencyBalance> GetBalance(const std::string& currencyId);
    // Change a cached balance and write it through; none when the currency has no cached balance.
    std::shared_ptr<CurrencyBalance> IncrementBalance(const CurrencyExchangeItem& item) override;
    std::shared_ptr<CurrencyBalance> DecrementBalance(const CurrencyExchangeItem& item) override;
    std::shared_ptr<CurrencyBalance> SetBalance(const CurrencyExchangeItem& item) override;
    bool CanEffort(const CurrencyExchangeItem& item);

    // A new storage is read at once: the cache is refreshed in place from it (a different signed-in account has
    // other balances), and each balance whose value changed is reported.
    void OverrideStorage(std::shared_ptr<IEconomyStorage> storage);
    // Rereads every catalogue currency from the storage, adding those not cached yet.
    void RebuildCache();
    const std::shared_ptr<IEconomyStorage>& Storage() const { return storage_; }
    bool HasCache() const { return built_; }

    std::int64_t LoadBalance(const std::string& id);
    void SaveBalance(const std::string& id, std::int64_t amount);
    void FireBalanceUpdatedEvent(const std::string& currencyID);

private:
    std::shared_ptr<CurrencyBalance> Change(const CurrencyExchangeItem& item, bool increment);

    engine::Event<const CurrencyBalance&> balanceUpdated_;
    std::vector<std::shared_ptr<CurrencyBalance>> playerBalances_;
    bool built_ = false;
    std::shared_ptr<IEconomyStorage> storage_;
};

std::string StorageTypeName(const IEconomyStorage* storage);

} // namespace Qarn::Economy
