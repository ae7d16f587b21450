#pragma once

#include "json/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace Kavo::Core {

// What the HTTP core may write to the log of a reply or request: the text with session records, cookies,
// one-time codes and phone numbers replaced, so the log never carries the keys to an account.
class LogRedaction {
public:
    static constexpr const char* Mask = "[redacted]";
    // A JSON text with those members masked (compact when it parsed, else the text with number-like secrets masked).
    static std::string Body(std::string_view text);
    // A JSON value with those members masked.
    static pool::json::Json Value(pool::json::Json value);
    // Header lines as JSON, cookie values masked.
    static std::string Headers(const std::vector<std::pair<std::string, std::string>>& headers);
    // Masks phone numbers in free text (09 and nine digits, or +98 and ten).
    static std::string PhoneNumbers(std::string_view text);
};

} // namespace Kavo::Core
