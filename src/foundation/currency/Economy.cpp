/*
 * Carries out purchases, rewards and balance changes for the player and reports each outcome to a
 * callback. A public call wraps its work in Run; the work checks its input, throws
 * EconomyException on a refusal, and touches the balances or the inventory only once all checks
 * have passed. Both models come from Models(), which creates them on first use, registers them
 * with Simulation and relays their events to the static events here. Reset takes all of this down
 * together with the Configuration catalogue.
 */
#include "foundation/currency/Economy.h"

#include "base/Format.h"
#include "base/StaticResets.h"
#include "engine/core/Log.h"
#include "foundation/currency/Simulation.h"

namespace Qarn::Economy {

namespace {

// The models in use; a null member means it has yet to be taken from Simulation.
struct Facade {
    std::shared_ptr<PlayerBalances> balances;
    std::shared_ptr<PlayerInventory> inventory;
};

// The register's instance, made when missing, with its event relayed to the facade's.
template <class Model, class Event, class Relay>
std::shared_ptr<Model> Take(Event& (Model::*event)(), Relay relay) {
    // A model that is already registered is used as it is, with its state.
    if (!Simulation::GetModel<Model>()) {
        Simulation::SetModel(std::make_shared<Model>());
    }
    auto model = Simulation::GetModel<Model>();
    ((*model).*event)().Subscribe(relay);
    return model;
}

// Subscribing happens only while a member is null, so each model gets one relay. Taking the same
// model twice would raise every event twice.
Facade& Models() {
    static Facade facade;
    if (!facade.balances) {
        facade.balances = Take(&PlayerBalances::BalanceUpdated,
                               [](const CurrencyBalance& b) { Economy::onBalanceUpdated.Raise(b); });
    }
    if (!facade.inventory) {
        facade.inventory = Take(&PlayerInventory::PlayersInventoryItemUpdated, [](const PlayerInventoryItem& item) {
            Economy::onPlayersInventoryItemUpdated.Raise(item);
        });
    }
    return facade;
}

// Run passes these messages on to the callback. The null test has to come first, as the others
// read the item.
void CheckCurrencyItem(const CurrencyExchangeItem* item) {
    if (!item) {
        throw EconomyException("Currency Exchnage Item is null");
    }
    if (item->Id.empty()) {
        throw EconomyException("Currency Exchnage Item has no Id");
    }
    if (!item->CurrenncyItem) {
        throw EconomyException("Currency Exchnage Item has no Currency Definition");
    }
}

// Reads the currency's Id, so CheckCurrencyItem must have passed before.
void CheckCached(const CurrencyExchangeItem& item) {
    if (!Economy::playerBalances().GetBalance(item.CurrenncyItem->Id)) {
        throw EconomyException("Currency Exchnage Item has no cached balance for Id='" + item.CurrenncyItem->Id + "'");
    }
}

} // namespace

PlayerBalances& Economy::playerBalances() { return *Models().balances; }
PlayerInventory& Economy::playerInventuries() { return *Models().inventory; }

// Only EconomyException becomes a Fail with its message; anything else reaches the caller. The
// success callback runs outside the try block, so an exception thrown by the callback itself is
// not mistaken for a failed purchase.
void Economy::Run(const std::function<Result()>& work, const ResultCallback& onResult, const char* okText) {
    Result result;
    try {
        result = work();
    } catch (const EconomyException& e) {
        if (onResult) {
            onResult(Result::Fail, e.Message());
        }
        return;
    }
    if (onResult) {
        onResult(result, okText);
    }
}

// Adds the amount to the balance or takes it away, depending on increment. It works on the first
// item; the callers here pass exactly one.
Economy::Result Economy::VirtualPurchase(bool increment, const std::vector<const CurrencyExchangeItem*>& items) {
    if (items.empty()) {
        return Result::Fail;
    }
    const CurrencyExchangeItem* item = items.front();
    CheckCurrencyItem(item);
    if (item->Amount == 0) {
        throw EconomyException("Currency Exchnage Item Must not have ZERO Amount");
    }
    CheckCached(*item);
    if (increment) {
        playerBalances().IncrementBalance(*item);
        return Result::Successful;
    }
    // Only spending needs this test. It throws before the decrement, so a refused payment leaves
    // the balance as it was.
    if (!playerBalances().CanEffort(*item)) {
        throw EconomyException("Currency Exchnage Item Balance is Not Enough");
    }
    playerBalances().DecrementBalance(*item);
    return Result::Successful;
}

// Unlike a purchase, it accepts an amount of 0, since setting a balance to zero is a valid
// request.
Economy::Result Economy::SetBalanceInternal(const std::vector<const CurrencyExchangeItem*>& items) {
    if (items.empty()) {
        return Result::Fail;
    }
    CheckCurrencyItem(items.front());
    // Without a cached balance nothing can be set; saying so beats reporting a success that changed nothing.
    if (!playerBalances().SetBalance(*items.front())) {
        throw EconomyException("Currency Exchnage Item has no cached balance for Id='" +
                               items.front()->CurrenncyItem->Id + "'");
    }
    return Result::Successful;
}

// Here the flag means "pay for it", not "increment" as in the currency overload: true checks and
// charges the price, false hands the item over without payment.
Economy::Result Economy::VirtualPurchase(bool checkBalance,
                                         const std::vector<std::shared_ptr<PlayerInventoryItem>>& items) {
    if (items.empty()) {
        return Result::Fail;
    }
    const auto& item = items.front();
    if (!item) {
        throw EconomyException("Player Inventory Item is null");
    }
    if (item->Id.empty()) {
        throw EconomyException("Player Inventory Item has no Id");
    }
    // An item can be owned once; a second purchase is refused before any money moves.
    if (playerInventuries().PlayerHasInventoryItem(*item)) {
        throw EconomyException("Player Already Has the " + item->Id);
    }
    // Required even when nothing is charged, so an item given as a reward needs a price as well.
    if (!item->Price) {
        throw EconomyException("Player Inventory Item has no Price");
    }
    if (!item->ItemDeifnition) {
        throw EconomyException("Player Inventory Item has no Inventory Item Definition");
    }
    if (checkBalance) {
        // The currency is tested first because CanEffort is asked about it; a price without a
        // currency is therefore reported as not affordable.
        if (!item->Price->CurrenncyItem || !playerBalances().CanEffort(*item->Price)) {
            throw EconomyException("Player Currency is not enough");
        }
        // The last check is behind us here, so no refusal above can leave the player charged
        // without the item.
        playerBalances().DecrementBalance(*item->Price);
    }
    playerInventuries().AddInventoryItem(item);
    return Result::Successful;
}

// The first reward that holds anything settles the call: its first currency entry or, if it has
// none, its first inventory item. Rewards holding neither are passed over, and Fail comes back
// when nothing is found.
Economy::Result Economy::VirtualPurchase(const std::vector<std::shared_ptr<Model::Reward>>& rewards) {
    for (const auto& reward : rewards) {
        // Also catches an unknown reward Id, for which the catalogue lookup returned null.
        if (!reward || reward->Id.empty()) {
            throw EconomyException("Reward Item is null");
        }
        if (!reward->Currency.empty()) {
            // The vector type is spelled out so that the currency overload is chosen; true adds
            // the amount.
            return VirtualPurchase(true, std::vector<const CurrencyExchangeItem*>{reward->Currency.front().get()});
        }
        if (!reward->Inventory.empty()) {
            // False grants the item without charging its price.
            return VirtualPurchase(false, std::vector<std::shared_ptr<PlayerInventoryItem>>{reward->Inventory.front()});
        }
    }
    return Result::Fail;
}

void Economy::GiveReward(const std::string& rewardItemId, ResultCallback onResult) {
    Run([&] { return VirtualPurchase({Configuration::Load().GetRewardItem(rewardItemId)}); }, onResult, "OK");
}

void Economy::GiveReward(const std::shared_ptr<Model::Reward>& reward, ResultCallback onResult) {
    Run([&] { return VirtualPurchase({reward}); }, onResult, "Ok");
}

void Economy::IncrementBalance(const std::string& currencyExchangeItemId, ResultCallback onResult) {
    // The local shared pointer keeps the item alive while the work uses its raw pointer. An
    // unknown Id gives null, which the checks turn into a Fail.
    auto item = Configuration::Load().GetCurrencyExchangeItem(currencyExchangeItemId);
    Run([&] { return VirtualPurchase(true, {item.get()}); }, onResult, "Ok");
}

void Economy::IncrementBalance(const CurrencyExchangeItem& item, ResultCallback onResult) {
    Run([&] { return VirtualPurchase(true, {&item}); }, onResult, "Ok");
}

void Economy::DecrementBalance(const std::string& currencyExchangeItemId, ResultCallback onResult) {
    auto item = Configuration::Load().GetCurrencyExchangeItem(currencyExchangeItemId);
    Run([&] { return VirtualPurchase(false, {item.get()}); }, onResult, "Ok");
}

void Economy::DecrementBalance(const CurrencyExchangeItem& item, ResultCallback onResult) {
    Run([&] { return VirtualPurchase(false, {&item}); }, onResult, "Ok");
}

void Economy::SetBalance(const CurrencyExchangeItem& item, ResultCallback onResult) {
    Run([&] { return SetBalanceInternal({&item}); },
        onResult ? onResult
                 : ResultCallback([](Result r, const std::string& message) {
                       if (r == Result::Fail) {
                           engine::Log::Error("[CURDBG] SetBalance failed: " + message);
                       }
                   }),
        "Ok");
}

void Economy::BuyInventoryItem(const std::string& playerInventoryItemId, ResultCallback onResult) {
    auto item = Configuration::Load().GetPlayerInventoryItem(playerInventoryItemId);
    // A purchase by Id always charges the price; the overload below leaves that to its caller.
    Run([&] { return VirtualPurchase(true, std::vector<std::shared_ptr<PlayerInventoryItem>>{item}); }, onResult,
        "Ok");
}

void Economy::BuyInventoryItem(const std::shared_ptr<PlayerInventoryItem>& item, ResultCallback onResult,
                               bool checkBaklance) {
    Run([&] { return VirtualPurchase(checkBaklance, std::vector<std::shared_ptr<PlayerInventoryItem>>{item}); },
        onResult, "Ok");
}

const std::vector<std::shared_ptr<CurrencyBalance>>& Economy::CurrencyBalances() {
    return playerBalances().GetBalances();
}

// Goes through the whole list instead of stopping at the first match, because a second balance
// with the same Id is an error. That exception is not an EconomyException. Null means there is no
// such balance.
std::shared_ptr<CurrencyBalance> Economy::GetCurrencyBalance(const std::string& id) {
    std::shared_ptr<CurrencyBalance> found;
    for (const auto& b : CurrencyBalances()) {
        if (b->CurrencyDefinition && b->CurrencyDefinition->Id == id) {
            if (found) {
                throw base::InvalidOperationException("Sequence contains more than one matching element");
            }
            found = b;
        }
    }
    return found;
}

std::vector<std::shared_ptr<PlayerInventoryItem>> Economy::PlayerInventories() {
    return playerInventuries().GetPlayerInventoryItems();
}

// Counts by definition, not by item: with two items defined as "sword" and one as "shield", asking
// for "sword" gives 2.
int Economy::GetItemTypeCountInInventory(const std::string& deffination_Id) {
    int count = 0;
    for (const auto& item : PlayerInventories()) {
        count += item->ItemDeifnition && item->ItemDeifnition->Id == deffination_Id ? 1 : 0;
    }
    return count;
}

CurrencyExchangeItem Economy::CreateCurrencyExchange(std::shared_ptr<CurrencyDefinition> currency,
                                                     std::int64_t amount) {
    // The fixed Id satisfies the check for an empty one. A null currency is accepted here and
    // refused once the item is used.
    return CurrencyExchangeItem("ce", std::move(currency), amount);
}

void Economy::OverrideEconomyStorage(std::shared_ptr<IEconomyStorage> storage) {
    PlayerBalances& balances = playerBalances();
    // Logged before the switch, while the old storage and the state of its cache can still be
    // read.
    engine::Log::Info(base::Format("{0} OverrideStorage — old={1}, new={2}, playerBalances already cached? {3}",
                                   PlayerBalances::TAG, StorageTypeName(balances.Storage().get()),
                                   StorageTypeName(storage.get()), balances.HasCache()));
    balances.OverrideStorage(std::move(storage));
}

// New models are registered as well as the cached ones dropped; otherwise the next access would
// find the old models, with their state and relay, and subscribe a second time. Clearing the
// events drops outside subscribers too.
void Economy::Reset() {
    Models() = Facade{};
    Simulation::SetModel(std::make_shared<PlayerBalances>());
    Simulation::SetModel(std::make_shared<PlayerInventory>());
    onBalanceUpdated.Clear();
    onPlayersInventoryItemUpdated.Clear();
    Configuration::Load().Clear();
}

} // namespace Qarn::Economy

namespace {
// The value is never read; initialising it registers Reset when the program starts.
const bool resetAfterEachTest = base::StaticResets::Add("Economy", &Qarn::Economy::Economy::Reset);
} // namespace
