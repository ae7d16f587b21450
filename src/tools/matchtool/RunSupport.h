#pragma once

#include "engine/core/Component.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// What the offline and the online runner share.
namespace tools::run {

constexpr double kFrame = 1.0 / 60.0;

// The local side's computer player runs its routines here.
class RoutineHost final : public engine::Behaviour {};

// A folder of its own for the run's stored files, removed at the end.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A table hash as printed: sixteen hex digits.
inline std::string Hex(uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

} // namespace tools::run
