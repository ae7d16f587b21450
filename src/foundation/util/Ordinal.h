#pragma once

#include <cstddef>
#include <string_view>

namespace foundation {

// Ordinal comparison ignoring case: letters A-Z fold to a-z, every other byte compares as it is. Page names,
// error codes and the like are ASCII, so this matches the platform's ordinal ignore-case on them.
struct Ordinal {
    static char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (Fold(a[i]) != Fold(b[i])) {
                return false;
            }
        }
        return true;
    }
    static bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
        if (part.size() > text.size()) {
            return false;
        }
        for (size_t i = 0; i + part.size() <= text.size(); ++i) {
            if (EqualsIgnoreCase(text.substr(i, part.size()), part)) {
                return true;
            }
        }
        return false;
    }
    // A strict order for maps keyed ignoring case.
    struct LessIgnoreCase {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            const size_t n = a.size() < b.size() ? a.size() : b.size();
            for (size_t i = 0; i < n; ++i) {
                const char x = Fold(a[i]), y = Fold(b[i]);
                if (x != y) {
                    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
                }
            }
            return a.size() < b.size();
        }
    };
};

} // namespace foundation
