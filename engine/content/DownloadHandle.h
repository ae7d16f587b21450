#pragma once
#include "engine/content/ContentHandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace net {
class WebRequest;
}

// One download of the remote files an address needs (its own and those of the addresses it depends on) into the
// local cache. It ends exactly once, succeeded or failed (with the reason); a file is in the cache only once it
// arrived whole and matched its catalogue size and digest.
class DownloadHandle : public std::enable_shared_from_this<DownloadHandle> {
public:
    explicit DownloadHandle(std::string key) : key_(std::move(key)) {}

    const std::string& Key() const { return key_; }
    bool IsDone() const { return done_; }
    bool Succeeded() const { return done_ && error_.empty(); }
    const std::string& Error() const { return error_; }
    // Bytes to download in all, and so far.
    int64_t TotalBytes() const { return total_; }
    int64_t DownloadedBytes() const { return downloaded_; }
    // 0..1 by bytes; 1 once it succeeded (a failed download keeps the part it reached).
    float PercentComplete() const;

    // Runs at once when already done, else when the download ends (on the frame loop).
    void OnCompleted(std::function<void(DownloadHandle&)> callback);
    // Stops a running download (it ends as failed, "cancelled"); nothing when done.
    void Release();

    // Used by the catalogue.
    struct File {
        std::string relative;
        int64_t size = 0;
        std::string md5;
        int64_t received = 0;
        bool done = false;
        std::shared_ptr<net::WebRequest> request;
    };
    std::vector<File>& Files() { return files_; }
    void Begin(int64_t total) { total_ = total; }
    void Received();
    void Complete(std::string error);

private:
    std::string key_;
    bool done_ = false;
    std::string error_;
    int64_t total_ = 0;
    int64_t downloaded_ = 0;
    std::vector<File> files_;
    CompletionCallbacks<DownloadHandle> callbacks_;
};

using DownloadHandlePtr = std::shared_ptr<DownloadHandle>;

} // namespace engine
