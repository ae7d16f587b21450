#pragma once

#include "engine/core/Random.h"

#include <algorithm>
#include <chrono>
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
    // Persian countdown text of a time span: days, hours, minutes or seconds as the span's size calls for, with
    // `timeToWhat` after the longer forms; "00:00:00" for a span of zero or less.
    static std::string FormatCountdown(std::chrono::nanoseconds ts, std::string_view timeToWhat);

    // Name-value pairs "[?&](\w[\w.]*)=([^?&]+)" of the address's path and query, \w taken as Unicode word
    // characters. Never throws: a name that comes again keeps its first value and the repeat is logged.
    static std::map<std::string, std::string> ParseQueryString(std::string_view uri);

    // The element after the first one that compares equal to `item`, or the default when `item` is the last
    // or absent; says which on the console.
    template <class T>
    requires std::three_way_comparable<T>
    static T GetNextItemOf(const std::vector<T>& items, const T& item) {
        const auto found = std::find_if(items.begin(), items.end(), [&](const T& x) { return (x <=> item) == 0; });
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
    template <class T> static void RevertItems(std::vector<T>& array) { std::reverse(array.begin(), array.end()); }

    // An element at a uniformly drawn index from the engine's random source; the default for an empty array.
    template <class T> static T GetRandom(const std::vector<T>& arr) {
        if (arr.empty()) {
            return T{};
        }
        return arr[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(arr.size())))];
    }

    // Swaps each element in turn with one at an index drawn from the whole array. Not Fisher-Yates: the
    // resulting order follows from exactly this procedure.
    template <class T> static void Shuffle(std::vector<T>& array) {
        const int length = static_cast<int>(array.size());
        for (int i = 0; i < length; ++i) {
            const int j = engine::Random::Range(0, length);
            std::swap(array[static_cast<std::size_t>(i)], array[static_cast<std::size_t>(j)]);
        }
    }

private:
    static void WriteConsoleLine(std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
    }
};

} // namespace foundation
