/*
 * Maps a currency key or name to its Persian word by comparing a trimmed, lower-cased copy, and
 * returns unknown input exactly as it came, surrounding spaces included.
 */
#include "economy/inventory/CurrencyDisplayName.h"

#include <algorithm>

namespace economy {

std::string CurrencyDisplayName::ToPersian(const std::string& currencyKeyOrName) {
    if (currencyKeyOrName.empty()) {
        return currencyKeyOrName;
    }
    const auto first = currencyKeyOrName.find_first_not_of(" \t\r\n\v\f");
    if (first == std::string::npos) {
        return currencyKeyOrName;
    }
    const auto last = currencyKeyOrName.find_last_not_of(" \t\r\n\v\f");
    std::string key = currencyKeyOrName.substr(first, last - first + 1);
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and stay untouched, so Persian
    // input still matches. " Coins " becomes "coins" and gives "سکه".
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
    if (key == "coin" || key == "coins" || key == "سکه") {
        return "سکه";
    }
    if (key == "cash" || key == "اسکناس") {
        return "اسکناس";
    }
    return currencyKeyOrName;
}

} // namespace economy
