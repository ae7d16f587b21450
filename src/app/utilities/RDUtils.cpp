/*
 * Compares dotted version texts by reading each into four numbers and comparing them from left to
 * right, as numbers and not as text, so "1.10" is greater than "1.9".
 */
#include "app/utilities/RDUtils.h"

#include "engine/core/Log.h"

#include <charconv>
#include <optional>
#include <vector>

namespace app {

namespace {

// Two to four dot-separated non-negative whole numbers; missing parts count as 0 when comparing.
std::optional<std::vector<int>> ReadVersion(const std::string& text) {
    std::vector<int> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        int n = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), n);
        // Refuses empty parts ("1..2", "1."), trailing characters ("1.2b"), negatives and numbers
        // too large for int.
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || n < 0) {
            return std::nullopt;
        }
        parts.push_back(n);
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) {
        return std::nullopt;
    }
    // Padding to four makes "1.2" and "1.2.0" equal; without it the shorter vector would compare
    // as smaller.
    parts.resize(4, 0);
    return parts;
}

} // namespace

int RDUtils::versionCompare(const std::string& v1, const std::string& v2) {
    const auto a = ReadVersion(v1);
    const auto b = ReadVersion(v2);
    if (!a || !b) {
        // When neither text can be read, the warning names the first.
        engine::Log::Warning("[RDUtils] Not a version: '" + (a ? v2 : v1) + "'.");
        return -1;
    }
    return *a > *b ? 1 : *a < *b ? -1 : 0;
}

} // namespace app
