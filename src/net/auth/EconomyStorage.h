#pragma once

#include "economy/currency/Economy.h"

namespace Tavrin::Network::Auth {

// The app's balance storage: a currency whose id contains "coin" (any case) lives in the signed-in account's Coin,
// every other in its Cash; with nobody signed in the default is read and nothing is kept. Nothing goes to disk.
class EconomyStorage final : public Qarn::Economy::IEconomyStorage {
public:
    std::int64_t Load(const std::string& currencyId, std::int64_t defaultValue) override;
    void Save(const std::string& currencyId, std::int64_t value) override;
};

} // namespace Tavrin::Network::Auth
