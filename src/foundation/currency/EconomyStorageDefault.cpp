/*
 * Keeps balances and owned items in the engine preferences. Saving picks one of two forms for a
 * balance by its size, and loading tries the text form first, then the integer one. Each save is
 * followed at once by a save of the preferences.
 */
#include "foundation/currency/EconomyStorageDefault.h"

#include "engine/core/Log.h"
#include "engine/core/Prefs.h"

#include <charconv>
#include <limits>

namespace Qarn::Economy {

std::int64_t EconomyStorageDefault::LoadBalance(const std::string& id, std::int64_t defaultValue) {
    if (!engine::Prefs::HasKey(id)) {
        return defaultValue;
    }
    std::string text = engine::Prefs::GetString(id);
    // Empty text means the balance was kept as an integer, so it is read that way.
    if (text.empty()) {
        return engine::Prefs::GetInt(id, static_cast<int>(defaultValue));
    }
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one 64-bit number: "12abc" stops early and a too large number sets
    // ec, and both give the default.
    if (ec != std::errc() || end != text.data() + text.size()) {
        engine::Log::Error("[CURDBG] stored balance of '" + id + "' is not a number: '" + text + "'");
        return defaultValue;
    }
    return value;
}

void EconomyStorageDefault::SaveBalance(const std::string& id, std::int64_t amount) {
    // For example 2000000000 fits and is kept as an integer, while 3000000000 goes to text.
    if (amount >= std::numeric_limits<int>::min() && amount <= std::numeric_limits<int>::max()) {
        engine::Prefs::SetInt(id, static_cast<int>(amount));
    } else {
        engine::Prefs::SetString(id, std::to_string(amount));
    }
    engine::Prefs::Save();
}

int EconomyStorageDefault::LoadInventoryItem(const std::string& id, int defaultValue) {
    return engine::Prefs::GetInt(id, defaultValue);
}

void EconomyStorageDefault::SaveInventoryItem(const std::string& id, int value) {
    engine::Prefs::SetInt(id, value);
    engine::Prefs::Save();
}

} // namespace Qarn::Economy
