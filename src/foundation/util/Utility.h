#pragma once

#include <map>
#include <string>
#include <string_view>

namespace foundation {

class Utility {
public:
    // Name-value pairs "[?&](\w[\w.]*)=([^?&]+)" of the address's path and query, \w taken as Unicode word
    // characters. Never throws: a name that comes again keeps its first value and the repeat is logged.
    static std::map<std::string, std::string> ParseQueryString(std::string_view uri);
};

} // namespace foundation
