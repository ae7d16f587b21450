#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace foundation {

// Crash-safe file writes taken off the caller's thread: the whole-or-nothing write (temporary file, flushes,
// rename) runs on a writer thread of its own, a later text for a file still waiting replaces the earlier one,
// and a text the file already holds from our last write is not written again. A file that reached the disk is
// always whole; what was handed over is on disk after Flush and when the writer is destroyed (at exit).
class WriteBehind {
public:
    WriteBehind() = default;
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Hands `text` over for `path`; false (and nothing written) when it is what the file holds from our last
    // write, or what is already waiting for it. The file's folder is made here, so a folder removed meanwhile
    // is not made again behind the caller's back.
    bool Put(const std::filesystem::path& path, std::string text);
    // Returns once every text handed over is on disk (or failed; failures are logged here).
    void Flush();
    // Flushes, then forgets what was written (for a file that is about to be deleted or replaced by others).
    void Forget();
    // Writes that reached the disk since the start.
    int Written() const;

    // The one the app's stored records use.
    static WriteBehind& Shared();

private:
    struct Known {
        std::string text;
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
    };
    void Run();
    bool HoldsAlready(const std::filesystem::path& path, const std::string& text) const;
    void LogFailures(std::vector<std::string> failures);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<std::filesystem::path, std::string> waiting_;
    std::map<std::filesystem::path, Known> known_;
    std::vector<std::string> failures_;
    int written_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    std::thread writer_;
};

} // namespace foundation
