/*
 * Checks names, keys and relative paths as text, then turns a relative path into a file under a
 * root folder. The text checks share one segment rule and touch no disk. Resolve applies them
 * first, then compares the real locations, because a symbolic link can lead out of the root though
 * its name passes.
 */
#include "engine/content/ContentPaths.h"

namespace engine::ContentPaths {

bool IsSafeName(std::string_view name) {
    // Two dots are refused anywhere, so "a..b" fails as well as "..".
    if (name.empty() || name.size() > 128 || name == "." || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

namespace {
bool SegmentsAreSafe(std::string_view s, size_t maxLength) {
    if (s.empty() || s.size() > maxLength) {
        return false;
    }
    size_t start = 0;
    while (true) {
        const size_t slash = s.find('/', start);
        // "Avatars/3" gives "Avatars", then "3". A leading, doubled or trailing '/' gives an empty
        // segment, which IsSafeName refuses.
        const std::string_view seg = s.substr(start, slash == std::string_view::npos ? s.npos : slash - start);
        if (!IsSafeName(seg)) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}
} // namespace

bool IsSafeKey(std::string_view key) {
    return SegmentsAreSafe(key, 256);
}

bool IsSafeRelativePath(std::string_view path) {
    return SegmentsAreSafe(path, 512);
}

std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, std::string_view relative) {
    if (!IsSafeRelativePath(relative)) {
        return std::nullopt;
    }
    std::error_code ec;
    const auto base = std::filesystem::weakly_canonical(root, ec);
    if (ec) {
        return std::nullopt;
    }
    // The weak form accepts a file that does not exist yet.
    const auto full = std::filesystem::weakly_canonical(base / std::filesystem::path(std::string(relative)), ec);
    if (ec) {
        return std::nullopt;
    }
    // Strictly inside: every component of the root is a prefix of the result and something follows.
    auto b = base.begin();
    auto f = full.begin();
    for (; b != base.end(); ++b, ++f) {
        if (f == full.end() || *b != *f) {
            return std::nullopt;
        }
    }
    // Reached when the path is the root itself, as through a link pointing back to it.
    if (f == full.end()) {
        return std::nullopt;
    }
    return full;
}

} // namespace engine::ContentPaths
