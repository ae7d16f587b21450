#pragma once

#include "base/Result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file reads and crash-safe writes.
class FileUtil {
public:
    // Writes `data` to a temporary file beside `path`, flushes it to disk and renames it over `path`, so a crash
    // leaves either the old file or the new one. Creates missing parent folders. On failure the error says why; the
    // old file is left as it was and the temporary file removed.
    static base::Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view data);
    // The file's bytes; nullopt when it is missing or unreadable.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);

    // Tests only: called after the temporary file has been written and before it is flushed and renamed.
    static void SetBeforeCommitHookForTest(std::function<void(const std::filesystem::path& temporary)> hook);
};

} // namespace engine
