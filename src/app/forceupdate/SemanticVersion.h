#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// major.minor.patch.build from a version text; a pre-release or build suffix ("-rc1", "+7") is ignored. An invalid
// version equals nothing, not even itself, and cannot be ordered.
struct SemanticVersion {
    int32_t Major = 0, Minor = 0, Patch = 0, Build = 0;
    bool IsValid = false;

    SemanticVersion() = default;
    SemanticVersion(int32_t major, int32_t minor, int32_t patch, int32_t build, bool isValid)
        : Major(major), Minor(minor), Patch(patch), Build(build), IsValid(isValid) {}
    static SemanticVersion Invalid() { return {}; }

    static SemanticVersion Parse(std::optional<std::string_view> text);
    static bool TryParse(std::optional<std::string_view> text, SemanticVersion& result);

    // InvalidOperationException when either side is invalid.
    int CompareTo(const SemanticVersion& other) const;
    bool Equals(const SemanticVersion& other) const;
    std::size_t GetHashCode() const;
    // "1.2.3", "1.2.3.4" (a build above 0 only), or "<invalid>".
    std::string ToString() const;

    bool operator==(const SemanticVersion& o) const { return Equals(o); }
    bool operator!=(const SemanticVersion& o) const { return !Equals(o); }
    bool operator<(const SemanticVersion& o) const { return CompareTo(o) < 0; }
    bool operator>(const SemanticVersion& o) const { return CompareTo(o) > 0; }
    bool operator<=(const SemanticVersion& o) const { return CompareTo(o) <= 0; }
    bool operator>=(const SemanticVersion& o) const { return CompareTo(o) >= 0; }
};

} // namespace app
