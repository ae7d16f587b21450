#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine::ContentPaths {

// A name that becomes one path segment: letters, digits, '_', '-', '.', at most 128 characters, never "..".
bool IsSafeName(std::string_view name);
// An address key: safe names joined by single '/' ("Avatars/3"); no leading or trailing '/'.
bool IsSafeKey(std::string_view key);
// A file named by the catalogue: safe names joined by '/', relative, no "..", no '\\'.
bool IsSafeRelativePath(std::string_view path);
// The file strictly inside `root` (symbolic links followed); none when the path is unsafe or leaves the folder.
std::optional<std::filesystem::path> Resolve(const std::filesystem::path& root, std::string_view relative);

} // namespace engine::ContentPaths
