/*
 * Queues file texts and writes them on one background thread, so callers do not wait for the disk
 * write. Put stores a text in `waiting_` and wakes Run, which takes the whole map as a batch,
 * writes it with the mutex released, then records the results in `known_` and `failures_`. The
 * mutex guards this shared state. Failures collect until the next Put or Flush logs them on its
 * caller's thread; the destructor prints those left over.
 */
#include "foundation/storage/WriteBehind.h"

#include "base/StaticResets.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <cstdio>

namespace foundation {

namespace fs = std::filesystem;

// `stop_` is set under the mutex so that the writer cannot miss it between testing its condition
// and going to sleep. Texts still waiting are not dropped: Run returns only when `waiting_` is
// empty, and the join waits for that.
WriteBehind::~WriteBehind() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) {
        writer_.join();
    }
    // Too late for the log at exit.
    for (const std::string& failure : failures_) {
        std::fprintf(stderr, "[LocalDB] %s\n", failure.c_str());
    }
}

WriteBehind& WriteBehind::Shared() {
    static WriteBehind shared;
    return shared;
}

// Call with `mutex_` held. A waiting text decides alone, because it will replace whatever the file
// holds now.
bool WriteBehind::HoldsAlready(const fs::path& path, const std::string& text) const {
    if (auto w = waiting_.find(path); w != waiting_.end()) {
        return w->second == text;
    }
    const auto k = known_.find(path);
    if (k == known_.end() || k->second.text != text) {
        return false;
    }
    // The file must still be the one we wrote: anything else may have replaced or removed it since.
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec || size != k->second.size) {
        return false;
    }
    const auto time = fs::last_write_time(path, ec);
    return !ec && time == k->second.time;
}

bool WriteBehind::Put(const fs::path& path, std::string text) {
    std::vector<std::string> failures;
    {
        std::lock_guard lock(mutex_);
        failures.swap(failures_);
        if (HoldsAlready(path, text)) {
            LogFailures(std::move(failures));
            return false;
        }
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        waiting_[path] = std::move(text);
        // The thread starts with the first text to be queued; testing under the lock keeps two
        // callers from both starting one.
        if (!writer_.joinable()) {
            writer_ = std::thread([this] { Run(); });
        }
    }
    wake_.notify_one();
    LogFailures(std::move(failures));
    return true;
}

void WriteBehind::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
        if (waiting_.empty()) {
            return;
        }
        std::map<fs::path, std::string> batch;
        batch.swap(waiting_);
        busy_ = true;
        // Put can queue new texts during the disk work. One for a path in this batch goes into the
        // next batch, so the same thread writes it afterwards.
        lock.unlock();
        std::map<fs::path, Known> done;
        std::vector<std::string> failed;
        for (auto& [path, text] : batch) {
            std::error_code ec;
            if (!fs::is_directory(path.parent_path(), ec)) {
                // A failed text is reported but not queued again; only another Put retries it.
                failed.push_back("'" + path.string() + "' not written: its folder is gone");
                continue;
            }
            if (auto result = engine::FileUtil::WriteFileAtomic(path, text); !result.Ok()) {
                failed.push_back("'" + path.string() + "' not written: " + result.GetError().Text());
                continue;
            }
            Known known{std::move(text), fs::last_write_time(path, ec), fs::file_size(path, ec)};
            if (!ec) {
                done[path] = std::move(known);
            }
        }
        lock.lock();
        written_ += static_cast<int>(done.size());
        for (auto& [path, known] : done) {
            known_[path] = std::move(known);
        }
        failures_.insert(failures_.end(), failed.begin(), failed.end());
        busy_ = false;
        idle_.notify_all();
    }
}

void WriteBehind::Flush() {
    std::vector<std::string> failures;
    {
        std::unique_lock lock(mutex_);
        // An empty `waiting_` is not enough: with three files swapped into a batch it is empty at
        // once, while `busy_` stays true until all three have been handled.
        idle_.wait(lock, [this] { return waiting_.empty() && !busy_; });
        failures.swap(failures_);
    }
    LogFailures(std::move(failures));
}

void WriteBehind::Forget() {
    // Flushing first lets a running batch add its entries to `known_` before they are cleared.
    Flush();
    std::lock_guard lock(mutex_);
    known_.clear();
}

int WriteBehind::Written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

void WriteBehind::LogFailures(std::vector<std::string> failures) {
    for (const std::string& failure : failures) {
        engine::Log::Error("[LocalDB] " + failure);
    }
}

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("WriteBehind", [] { WriteBehind::Shared().Forget(); });
} // namespace

} // namespace foundation
