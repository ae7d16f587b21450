#pragma once

#include <algorithm>
#include <compare>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

class Utility {
public:
    // Name-value pairs "[?&](\w[\w.]*)=([^?&]+)" of the address's path and query, \w taken as Unicode word
    // characters. Never throws: a name that comes again keeps its first value and the repeat is logged.
    static std::map<std::string, std::string> ParseQueryString(std::string_view uri);

    // The element after the first one that compares equal to `item`, or the default when `item` is the last
    // or absent; says which on the console.
    template <class T>
        requires std::three_way_comparable<T>
    static T GetNextItemOf(const std::vector<T>& items, const T& item) {
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const T& x) { return (x <=> item) == 0; });
        if (found == items.end()) {
            WriteConsoleLine("Current person not found.");
            return T{};
        }
        if (std::next(found) == items.end()) {
            WriteConsoleLine("No next person available.");
            return T{};
        }
        std::ostringstream line;
        line << "Next person: " << *std::next(found);
        WriteConsoleLine(line.str());
        return *std::next(found);
    }

    // Reverses the array in place.
    template <class T>
    static void RevertItems(std::vector<T>& array) {
        std::reverse(array.begin(), array.end());
    }

private:
    static void WriteConsoleLine(std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
};

} // namespace foundation
