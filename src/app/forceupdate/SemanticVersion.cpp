/*
 * Parses version texts into up to four numbers, and compares, hashes and prints them. Parse
 * answers a malformed text with an invalid version, which TryParse reports as false. Ordering
 * demands two valid versions, so callers test validity first; Equals accepts invalid ones and
 * answers false.
 */
#include "app/forceupdate/SemanticVersion.h"

#include "engine/core/Errors.h"

#include <charconv>
#include <vector>

namespace app {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A plain signed decimal integer with white space around it allowed.
std::optional<int32_t> ReadInt(std::string_view part) {
    part = Trim(part);
    if (!part.empty() && part.front() == '+') {
        part.remove_prefix(1);
        if (!part.empty() && (part.front() == '-' || part.front() == '+')) {
            return std::nullopt;
        }
    }
    int32_t value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be read, so 1x is refused, and so is 2147483648, which does not fit
    // int32_t.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

SemanticVersion SemanticVersion::Parse(std::optional<std::string_view> text) {
    if (!text) {
        return Invalid();
    }
    std::string_view s = Trim(*text);
    // Cuts at the first sign: 1.2.3-rc1 and 1.2.3+7 both become 1.2.3.
    if (const size_t cut = s.find_first_of("-+"); cut != std::string_view::npos) {
        s = s.substr(0, cut);
    }
    if (Trim(s).empty()) {
        return Invalid();
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = s.find('.', start);
        // Empty parts are kept, so that 1..2 and a trailing dot fail later in ReadInt.
        parts.push_back(s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    // The upper limit also guards the array below, which has room for four numbers.
    if (parts.empty() || parts.size() > 4) {
        return Invalid();
    }
    // Parts not given stay 0, so 1.2 equals 1.2.0.0.
    int32_t numbers[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::optional<int32_t> n = ReadInt(parts[i]);
        if (!n || *n < 0) {
            return Invalid();
        }
        numbers[i] = *n;
    }
    return {numbers[0], numbers[1], numbers[2], numbers[3], true};
}

bool SemanticVersion::TryParse(std::optional<std::string_view> text, SemanticVersion& result) {
    // On failure the caller's result is overwritten as well, with an invalid version.
    result = Parse(text);
    return result.IsValid;
}

int SemanticVersion::CompareTo(const SemanticVersion& other) const {
    if (!IsValid || !other.IsValid) {
        throw engine::InvalidOperationException("Cannot compare invalid SemanticVersion.");
    }
    // The first differing part decides, by number and not by text: 1.10.0 is above 1.9.9.
    for (auto [a, b] : {std::pair{Major, other.Major}, std::pair{Minor, other.Minor}, std::pair{Patch, other.Patch},
                        std::pair{Build, other.Build}}) {
        if (a != b) {
            return a < b ? -1 : 1;
        }
    }
    return 0;
}

bool SemanticVersion::Equals(const SemanticVersion& other) const {
    return IsValid && other.IsValid && Major == other.Major && Minor == other.Minor && Patch == other.Patch &&
           Build == other.Build;
}

std::size_t SemanticVersion::GetHashCode() const {
    std::size_t h = 17;
    for (int32_t n : {Major, Minor, Patch, Build}) {
        // Multiplying before each addition makes the position of a number count, so 1.2 and 2.1
        // hash differently.
        h = h * 31 + static_cast<std::size_t>(static_cast<uint32_t>(n));
    }
    return h;
}

std::string SemanticVersion::ToString() const {
    if (!IsValid) {
        return "<invalid>";
    }
    return std::to_string(Major) + "." + std::to_string(Minor) + "." + std::to_string(Patch) +
           (Build > 0 ? "." + std::to_string(Build) : std::string());
}

} // namespace app
