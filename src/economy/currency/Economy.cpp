/*
 * Keeps the currency definitions and reads and writes balances through a replaceable storage.
 * UpdateCurrencies and OverrideEconomyStorage have to run first, since a balance is available only
 * for a known currency with a storage set. SetBalance saves, reads back and then tells the
 * listeners. Reset returns all of this shared state to empty.
 */
#include "economy/currency/Economy.h"

#include "base/StaticResets.h"
#include "engine/core/Log.h"

namespace Qarn::Economy {

engine::Event<const CurrencyBalance&> Economy::onBalanceUpdated;
engine::Event<const PlayerInventoryItem&> Economy::onPlayersInventoryItemUpdated;

namespace {
// A static inside the function is built on first use, so it is ready even during static
// initialization. It holds null until a storage is set.
std::shared_ptr<IEconomyStorage>& Storage() {
    static std::shared_ptr<IEconomyStorage> storage;
    return storage;
}
} // namespace

Configuration& Configuration::Load() {
    static Configuration config;
    return config;
}

std::shared_ptr<const CurrencyDefinition> Configuration::GetCurrency(CURRENCY currency) const {
    // Any value other than COIN is looked up as "CASH".
    const char* id = currency == CURRENCY::COIN ? "COIN" : "CASH";
    for (const auto& c : currencies_) {
        if (c->Id == id) {
            return c;
        }
    }
    return nullptr;
}

// Replaces the whole list, and null just empties it. Definitions handed out earlier stay valid for
// whoever still holds their shared pointer.
void Configuration::UpdateCurrencies(const std::vector<CurrencyDefinition>* newCurrencies) {
    currencies_.clear();
    if (newCurrencies) {
        for (const auto& c : *newCurrencies) {
            currencies_.push_back(std::make_shared<const CurrencyDefinition>(c));
        }
    }
}

CurrencyExchangeItem Economy::CreateCurrencyExchange(std::shared_ptr<const CurrencyDefinition> currency, int amount) {
    return CurrencyExchangeItem{"ce", std::move(currency), amount};
}

void Economy::SetBalance(const CurrencyExchangeItem& item, ResultCallback result) {
    if (item.id.empty() || !item.CurrenncyItem) {
        if (result) {
            result(false, "Invalid currency exchange item");
        }
        return;
    }
    const std::string& id = item.CurrenncyItem->Id;
    bool known = false;
    for (const auto& c : Configuration::Load().GetCurrencies()) {
        known = known || c->Id == id;
    }
    auto& storage = Storage();
    if (!known || !storage) {
        engine::Log::Error("[Economy] no balance record for currency " + id);
        return;
    }
    storage->Save(id, item.Amount);
    // Listeners get the value the storage returns, which need not equal the amount asked for.
    CurrencyBalance balance{id, storage->Load(id, item.Amount)};
    onBalanceUpdated.Raise(balance);
    if (result) {
        result(true, "");
    }
}

std::optional<CurrencyBalance> Economy::GetCurrencyBalance(const std::string& id) {
    auto& storage = Storage();
    for (const auto& c : Configuration::Load().GetCurrencies()) {
        if (c->Id == id && storage) {
            // The currency's initial amount goes along as the second argument, for a balance not
            // saved yet.
            return CurrencyBalance{id, storage->Load(id, c->Initial)};
        }
    }
    return std::nullopt;
}

void Economy::OverrideEconomyStorage(std::shared_ptr<IEconomyStorage> storage) { Storage() = std::move(storage); }

void Economy::Reset() {
    Storage().reset();
    onBalanceUpdated.Clear();
    onPlayersInventoryItemUpdated.Clear();
    Configuration::Load().UpdateCurrencies(nullptr);
}

} // namespace Qarn::Economy

namespace {
// Initializing this constant registers the reset at program start, with no explicit call.
const bool resetAfterEachTest = base::StaticResets::Add("Economy", &Qarn::Economy::Economy::Reset);
} // namespace
