#pragma once

#include "engine/core/Component.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <cerrno>
#include <csignal>
#include <cstdlib>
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
        RemoveLeftovers(prefix);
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
    // A run that was killed left its folder behind, with a live session cookie in it: the folders of runs whose
    // process is gone are removed.
    static void RemoveLeftovers(const std::string& prefix) {
        std::error_code ec;
        const std::string head = prefix + "-";
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(head, 0) != 0) {
                continue;
            }
            const std::string rest = name.substr(head.size());
            const std::size_t dash = rest.find('-');
            if (dash == 0 || dash == std::string::npos ||
                rest.find_first_not_of("0123456789") != dash ||
                rest.find_first_not_of("0123456789", dash + 1) != std::string::npos || dash + 1 == rest.size()) {
                continue;
            }
            const long pid = std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH &&
                entry.is_directory(ec) && !entry.is_symlink(ec)) {
                std::filesystem::remove_all(entry.path(), ec);
            }
        }
    }

    std::filesystem::path path_;
};

// A table hash as printed: sixteen hex digits.
inline std::string Hex(uint64_t h) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, h);
    return text;
}

} // namespace tools::run
