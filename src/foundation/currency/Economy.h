#pragma once

#include "engine/core/Event.h"
#include "foundation/currency/Configuration.h"
#include "foundation/currency/EconomyException.h"
#include "foundation/currency/IEconomyStorage.h"
#include "foundation/currency/Model.h"
#include "foundation/currency/PlayerBalances.h"
#include "foundation/currency/PlayerInventory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qarn::Economy {

// The static facade of the currency library. Validation failures reach the optional callback as (Fail, message)
// and never propagate; any other exception does.
class Economy {
public:
    using CURRENCY = Qarn::Economy::CURRENCY;
    enum class Result { Successful = 0, Fail = 1 };
    using ResultCallback = std::function<void(Result, const std::string&)>;

    static void GiveReward(const std::string& rewardItemId, ResultCallback onResult = nullptr);
    static void GiveReward(const std::shared_ptr<Model::Reward>& reward, ResultCallback onResult = nullptr);
    static void IncrementBalance(const std::string& currencyExchangeItemId, ResultCallback onResult = nullptr);
    static void IncrementBalance(const CurrencyExchangeItem& item, ResultCallback onResult = nullptr);
    static void DecrementBalance(const std::string& currencyExchangeItemId, ResultCallback onResult = nullptr);
    static void DecrementBalance(const CurrencyExchangeItem& item, ResultCallback onResult = nullptr);
    // Sets the cached balance as given (no clamping). A currency without a cached balance fails.
    static void SetBalance(const CurrencyExchangeItem& item, ResultCallback onResult = nullptr);
    static void BuyInventoryItem(const std::string& playerInventoryItemId, ResultCallback onResult = nullptr);
    static void BuyInventoryItem(const std::shared_ptr<PlayerInventoryItem>& item, ResultCallback onResult,
                                 bool checkBaklance);

    static const std::vector<std::shared_ptr<CurrencyBalance>>& CurrencyBalances();
    static std::shared_ptr<CurrencyBalance> GetCurrencyBalance(const std::string& id);
    static std::vector<std::shared_ptr<PlayerInventoryItem>> PlayerInventories();
    static int GetItemTypeCountInInventory(const std::string& deffination_Id);
    static CurrencyExchangeItem CreateCurrencyExchange(std::shared_ptr<CurrencyDefinition> currency,
                                                       std::int64_t amount);
    // Installs a new balance storage and rereads the cached balances from it: the app calls it at every sign-in.
    static void OverrideEconomyStorage(std::shared_ptr<IEconomyStorage> storage);

    static PlayerBalances& playerBalances();
    static PlayerInventory& playerInventuries();

    static inline engine::Event<const CurrencyBalance&> onBalanceUpdated;
    static inline engine::Event<const PlayerInventoryItem&> onPlayersInventoryItemUpdated;

    // Starts over with an empty catalogue, new balance and item caches, and no handlers (tests).
    static void Reset();

private:
    static Result VirtualPurchase(bool increment, const std::vector<const CurrencyExchangeItem*>& items);
    static Result SetBalanceInternal(const std::vector<const CurrencyExchangeItem*>& items);
    static Result VirtualPurchase(bool checkBalance, const std::vector<std::shared_ptr<PlayerInventoryItem>>& items);
    static Result VirtualPurchase(const std::vector<std::shared_ptr<Model::Reward>>& rewards);
    static void Run(const std::function<Result()>& work, const ResultCallback& onResult, const char* okText);
};

} // namespace Qarn::Economy
