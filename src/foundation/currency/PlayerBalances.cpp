/*
 * Keeps one cached balance per catalogue currency and writes each change through to the storage.
 * The first GetBalances call fills the cache; lookups go through it, so no separate setup call is
 * needed. Increment and decrement share Change, which applies the bounds, while SetBalance takes
 * the amount as given. Both update the cached object, save it and then raise the event, in that
 * order, so handlers find the new value in the cache and the storage.
 */
#include "foundation/currency/PlayerBalances.h"

#include "base/Format.h"
#include "engine/core/Log.h"
#include "foundation/currency/Configuration.h"
#include "foundation/currency/EconomyStorageDefault.h"

#include <algorithm>
#include <limits>
#include <cxxabi.h>
#include <typeinfo>

namespace Qarn::Economy {

// Gives the class name without its namespaces for the log, so Qarn::Economy::EconomyStorageDefault
// becomes EconomyStorageDefault. If demangling fails, the raw name is used.
std::string StorageTypeName(const IEconomyStorage* storage) {
    if (!storage) {
        return "null";
    }
    const char* mangled = typeid(*storage).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    // The demangler allocates its result with malloc, so it is freed here, after the text was
    // copied into name. Freeing null does nothing.
    std::free(plain);
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

PlayerBalances::PlayerBalances() : storage_(std::make_shared<EconomyStorageDefault>()) {}

const std::vector<std::shared_ptr<CurrencyBalance>>& PlayerBalances::GetBalances() {
    if (!built_) {
        built_ = true;
        auto currencies = Configuration::Load().GetCurrencies();
        engine::Log::Info(base::Format("{0} GetBalances — first-time cache build, currencies count={1}, storage={2}",
                                       TAG, currencies.size(), StorageTypeName(storage_.get())));
        RebuildCache();
    }
    return playerBalances_;
}

// Entries are matched by Id and updated in place, so pointers handed out earlier stay valid and
// show the reloaded value. An entry whose currency has left the catalogue stays in the cache
// unchanged.
void PlayerBalances::RebuildCache() {
    built_ = true;
    auto currencies = Configuration::Load().GetCurrencies();
    for (const auto& currency : currencies) {
        std::int64_t loaded = LoadBalance(currency->Id);
        auto found = std::find_if(playerBalances_.begin(), playerBalances_.end(), [&](const auto& b) {
            return b->CurrencyDefinition && b->CurrencyDefinition->Id == currency->Id;
        });
        // Computed before push_back, which can invalidate found. For a new entry it equals the old
        // size, which is the position the entry is about to take.
        std::size_t index = static_cast<std::size_t>(found - playerBalances_.begin());
        if (found == playerBalances_.end()) {
            playerBalances_.push_back(std::make_shared<CurrencyBalance>(CurrencyBalance{currency, loaded}));
        } else {
            (*found)->CurrencyDefinition = currency;
            (*found)->Balance = loaded;
        }
        engine::Log::Info(base::Format(
            "{0} GetBalances — cached [{1}] Id='{2}', Name='{3}', instanceID={4}, loadedBalance={5}", TAG, index,
            currency->Id, currency->Name, currency->GetInstanceID(), loaded));
    }
}

std::shared_ptr<CurrencyBalance> PlayerBalances::GetBalance(const std::string& currencyId) {
    for (const auto& b : GetBalances()) {
        if (b->CurrencyDefinition && b->CurrencyDefinition->Id == currencyId) {
            return b;
        }
    }
    return nullptr;
}

// The storage is asked with -1 as the mark for nothing stored; then the currency's Initial
// applies, or 0 if the catalogue lacks the Id. A stored 0 is a real balance and doesn't bring
// Initial back.
std::int64_t PlayerBalances::LoadBalance(const std::string& id) {
    std::int64_t stored = storage_ ? storage_->LoadBalance(id, -1) : -1;
    if (stored != -1) {
        return stored;
    }
    auto currency = Configuration::Load().GetCurrency(id);
    return currency ? currency->Initial : 0;
}

void PlayerBalances::SaveBalance(const std::string& id, std::int64_t amount) {
    // Without a storage, changes live only in the cache.
    if (storage_) {
        storage_->SaveBalance(id, amount);
    }
}

std::shared_ptr<CurrencyBalance> PlayerBalances::SetBalance(const CurrencyExchangeItem& item) {
    const std::string id = item.CurrenncyItem ? item.CurrenncyItem->Id : std::string();
    engine::Log::Info(base::Format("{0} SetBalance — target Id='{1}', instanceID={2}, amount={3}", TAG, id,
                                   item.CurrenncyItem ? item.CurrenncyItem->GetInstanceID() : 0, item.Amount));
    auto balance = GetBalance(id);
    if (!balance) {
        // The log lists every cached Id with its balance, to show what the requested Id was
        // compared with.
        std::string pairs;
        for (const auto& b : playerBalances_) {
            if (!pairs.empty()) {
                pairs += ", ";
            }
            pairs += base::Format("{0}={1}", b->CurrencyDefinition ? b->CurrencyDefinition->Id : "", b->Balance);
        }
        engine::Log::Error("[CURDBG] SetBalance — GetBalance returned NULL for Id='" + id +
                           "'! Cached balances: " + pairs);
        return nullptr;
    }
    engine::Log::Info(base::Format("{0} SetBalance — matched cached balance def Id='{1}', old={2}, new={3}", TAG,
                                   balance->CurrencyDefinition->Id, balance->Balance, item.Amount));
    balance->Balance = item.Amount;
    SaveBalance(id, item.Amount);
    FireBalanceUpdatedEvent(id);
    return balance;
}

std::shared_ptr<CurrencyBalance> PlayerBalances::IncrementBalance(const CurrencyExchangeItem& item) {
    return Change(item, true);
}

std::shared_ptr<CurrencyBalance> PlayerBalances::DecrementBalance(const CurrencyExchangeItem& item) {
    return Change(item, false);
}

// Returns null and changes nothing when the item has no currency or the currency isn't cached.
std::shared_ptr<CurrencyBalance> PlayerBalances::Change(const CurrencyExchangeItem& item, bool increment) {
    if (!item.CurrenncyItem) {
        return nullptr;
    }
    auto balance = GetBalance(item.CurrenncyItem->Id);
    if (!balance) {
        return nullptr;
    }
    const CurrencyDefinition& def = *balance->CurrencyDefinition;
    const std::int64_t old = balance->Balance;
    // A stored balance may be anywhere in 64 bits: the sum stops at the ends instead of wrapping.
    std::int64_t value = 0;
    if (increment ? __builtin_add_overflow(old, item.Amount, &value) : __builtin_sub_overflow(old, item.Amount, &value)) {
        // The direction depends on the sign of the amount too: subtracting a negative amount
        // overflows upwards. The lower end is then raised to 0 by the next step.
        value = (increment ? item.Amount > 0 : item.Amount < 0) ? std::numeric_limits<std::int64_t>::max()
                                                                 : std::numeric_limits<std::int64_t>::min();
    }
    value = std::max<std::int64_t>(value, 0);
    // An unlimited currency has no upper bound either way; a bounded one never loses what the server granted
    // above the bound to a clamp (the value only moves the way the operation goes).
    if (!def.Infinite && value > def.Max) {
        // With Max 100, 95 plus 10 gives 105 and is cut to 100. From 150, plus 10 stays at 150
        // rather than dropping to 100, and minus 10 gives 140.
        value = std::max<std::int64_t>(def.Max, std::min(old, value));
    }
    balance->Balance = value;
    SaveBalance(def.Id, value);
    FireBalanceUpdatedEvent(def.Id);
    return balance;
}

// A balance equal to the amount is enough: 50 covers a price of 50. An item without a currency, or
// with one that isn't cached, gives false.
bool PlayerBalances::CanEffort(const CurrencyExchangeItem& item) {
    auto balance = item.CurrenncyItem ? GetBalance(item.CurrenncyItem->Id) : nullptr;
    return balance && balance->Balance >= item.Amount;
}

void PlayerBalances::OverrideStorage(std::shared_ptr<IEconomyStorage> storage) {
    storage_ = std::move(storage);
    // With no cache yet there is nothing to compare, and the first GetBalances will read the new
    // storage.
    if (!built_) {
        return;
    }
    // Values are copied because RebuildCache overwrites the cached objects; keeping pointers would
    // make old and new always equal.
    std::vector<std::pair<std::string, std::int64_t>> before;
    for (const auto& b : playerBalances_) {
        before.emplace_back(b->CurrencyDefinition ? b->CurrencyDefinition->Id : "", b->Balance);
    }
    RebuildCache();
    // Events start only after the whole cache is reloaded, so a handler that reads another
    // currency sees the new storage's value too. A balance that goes from 50 to 70 is reported, as
    // is a newly added currency; one that stays at 50 is not.
    for (const auto& b : playerBalances_) {
        const std::string& id = b->CurrencyDefinition->Id;
        auto old = std::find_if(before.begin(), before.end(), [&](const auto& p) { return p.first == id; });
        if (old == before.end() || old->second != b->Balance) {
            FireBalanceUpdatedEvent(id);
        }
    }
}

// Looks the balance up again by Id, so the event carries the cached object. An unknown Id is
// logged with -1 and raises nothing.
void PlayerBalances::FireBalanceUpdatedEvent(const std::string& currencyID) {
    auto balance = GetBalance(currencyID);
    engine::Log::Info(base::Format("{0} FireBalanceUpdatedEvent — currencyID='{1}', resolved balance={2}, def Id='{3}'",
                                   TAG, currencyID, balance ? balance->Balance : -1,
                                   balance && balance->CurrencyDefinition ? balance->CurrencyDefinition->Id : ""));
    if (balance) {
        balanceUpdated_.Raise(*balance);
    }
}

} // namespace Qarn::Economy
