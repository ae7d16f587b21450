#pragma once

#include "foundation/currency/IEconomyStorage.h"

namespace Qarn::Economy {

// Stored preferences keyed by the Id itself (a currency and an item of the same Id share a key). A balance that
// does not fit a 32-bit preference is kept as its decimal text, so no value is cut.
class EconomyStorageDefault final : public IEconomyStorage {
public:
    std::int64_t LoadBalance(const std::string& id, std::int64_t defaultValue) override;
    void SaveBalance(const std::string& id, std::int64_t amount) override;
    int LoadInventoryItem(const std::string& id, int defaultValue) override;
    void SaveInventoryItem(const std::string& id, int value) override;
};

} // namespace Qarn::Economy
