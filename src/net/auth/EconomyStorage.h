#pragma once

#include "foundation/currency/IEconomyStorage.h"

#include <string>

namespace Tavrin::Network::Auth {

// The app's balance storage: "COIN" lives in the signed-in account's Coin and "CASH" in its Cash; other ids are
// not kept here. With nobody signed in the default is read and nothing is kept. Nothing goes to disk.
class EconomyStorage final : public Qarn::Economy::IEconomyStorage {
public:
    static constexpr const char* TAG = "[CURDBG]";

    std::int64_t LoadBalance(const std::string& id, std::int64_t defaultValue) override;
    void SaveBalance(const std::string& id, std::int64_t amount) override;
    // The account holds no item inventory.
    int LoadInventoryItem(const std::string& id, int defaultValue) override;
    void SaveInventoryItem(const std::string& id, int value) override;
};

} // namespace Tavrin::Network::Auth
