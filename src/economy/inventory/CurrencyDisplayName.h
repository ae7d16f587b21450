#pragma once

#include <string>

namespace economy {

// The Persian word of a currency key or name ("coin" -> "سکه", "cash" -> "اسکناس"); anything else unchanged.
class CurrencyDisplayName {
public:
    static std::string ToPersian(const std::string& currencyKeyOrName);
};

} // namespace economy
