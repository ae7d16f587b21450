#pragma once

#include <cstdint>
#include <string>

namespace Qarn::Economy {

// Where balances and owned items are kept between runs. Balances are 64-bit end to end.
class IEconomyStorage {
public:
    virtual ~IEconomyStorage() = default;
    virtual std::int64_t LoadBalance(const std::string& id, std::int64_t defaultValue) = 0;
    virtual void SaveBalance(const std::string& id, std::int64_t amount) = 0;
    virtual int LoadInventoryItem(const std::string& id, int defaultValue) = 0;
    virtual void SaveInventoryItem(const std::string& id, int value) = 0;
};

} // namespace Qarn::Economy
