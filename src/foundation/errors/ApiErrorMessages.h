#pragma once

#include "foundation/util/Ordinal.h"

#include <map>
#include <string>
#include <string_view>

namespace Sorvel::UI {

// The server's error codes (and the ones the networking layer puts into failed replies itself) with the Persian
// message shown for each. Built once on first use; codes compare ignoring case.
class ApiErrorMessages {
public:
    using Table = std::map<std::string, std::string, foundation::Ordinal::LessIgnoreCase>;
    static const Table& Messages();
    // The message of the code, or null for an empty code or one the table does not hold.
    static const std::string* TryGetMessage(std::string_view errorCode);
};

} // namespace Sorvel::UI
