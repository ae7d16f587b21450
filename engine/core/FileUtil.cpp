/*
 * Replaces and reads whole files. A write goes through a uniquely named temporary beside the
 * target: fill it, flush it, close it, rename it over the target, then sync the folder. The target
 * is untouched until the rename, so a failure at an earlier step only has the temporary to clear
 * away. Failures come back as a result holding the system's reason.
 */
#include "engine/core/FileUtil.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {

// Never destroyed: writer threads still write while the process's statics are torn down at exit.
std::function<void(const std::filesystem::path&)>& Hook() {
    static auto* hook = new std::function<void(const std::filesystem::path&)>;
    return *hook;
}

std::atomic<unsigned> tempCounter{0};

base::Error Fail(std::string message) { return {{}, std::move(message)}; }

} // namespace

void FileUtil::SetBeforeCommitHookForTest(std::function<void(const std::filesystem::path&)> hook) {
    Hook() = std::move(hook);
}

base::Result<void> FileUtil::WriteFileAtomic(const std::filesystem::path& path, std::string_view data) {
    std::error_code ec;
    std::filesystem::path parent = path.parent_path();
    if (!parent.empty()) {
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            return Fail("cannot create folder " + parent.string() + ": " + ec.message());
        }
    }
    std::filesystem::path temporary = path;
    // The process id and a counter keep simultaneous writers apart: the first write of "a.json" in
    // process 412 uses "a.json.tmp-412-0". Staying in the same folder also keeps the rename within
    // one file system.
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter.fetch_add(1));
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return Fail("cannot create " + temporary.string() + ": " + std::strerror(errno));
    }
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        // A call may take fewer bytes than offered: with 10000 left and 4096 taken, the loop goes
        // on with 5904. Empty data skips the loop and gives an empty file.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Copied first, because close and remove can overwrite errno.
            std::string reason = std::strerror(errno);
            ::close(fd);
            std::filesystem::remove(temporary, ec);
            return Fail("cannot write " + temporary.string() + ": " + reason);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (Hook()) {
        Hook()(temporary);
    }
    // Must come before the rename, or a crash could leave the new name pointing at data that never
    // reached the disk.
    if (::fsync(fd) != 0) {
        std::string reason = std::strerror(errno);
        ::close(fd);
        std::filesystem::remove(temporary, ec);
        return Fail("cannot flush " + temporary.string() + ": " + reason);
    }
    if (::close(fd) != 0) {
        std::string reason = std::strerror(errno);
        std::filesystem::remove(temporary, ec);
        return Fail("cannot close " + temporary.string() + ": " + reason);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::string reason = std::strerror(errno);
        std::filesystem::remove(temporary, ec);
        return Fail("cannot replace " + path.string() + ": " + reason);
    }
    // Make the rename itself durable.
    if (!parent.empty()) {
        int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return {};
}

std::optional<std::string> FileUtil::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    // An empty file sets the fail state on buffer, not on in, so it reads as an empty string
    // rather than nullopt.
    buffer << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return buffer.str();
}

} // namespace engine
