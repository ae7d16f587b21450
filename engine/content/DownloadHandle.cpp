/*
 * Tracks one download from its first byte count to its single end: Received refreshes the progress
 * that PercentComplete divides, and Complete, also reached through Release, settles the outcome
 * and runs callbacks.
 */
#include "engine/content/DownloadHandle.h"

#include "engine/net/WebRequest.h"

namespace engine {

float DownloadHandle::PercentComplete() const {
    if (Succeeded()) {
        return 1.f;
    }
    return total_ > 0 ? static_cast<float>(static_cast<double>(downloaded_) / static_cast<double>(total_)) : 0.f;
}

void DownloadHandle::OnCompleted(std::function<void(DownloadHandle&)> callback) {
    callbacks_.Add(*this, done_, std::move(callback));
}

void DownloadHandle::Received() {
    int64_t sum = 0;
    for (const File& f : files_) {
        // Capped at the catalogue size: 120 bytes received of 100 count as 100.
        sum += f.done ? f.size : std::min(f.received, f.size);
    }
    downloaded_ = sum;
}

void DownloadHandle::Complete(std::string error) {
    if (done_) {
        return;
    }
    // Set before the aborts and callbacks, so a nested Complete returns at once.
    done_ = true;
    error_ = std::move(error);
    auto keep = shared_from_this();
    // Whatever still runs belongs to a download that has ended.
    for (File& f : files_) {
        if (auto r = std::move(f.request)) {
            r->Abort();
        }
    }
    callbacks_.Run(*this);
}

void DownloadHandle::Release() {
    if (!done_) {
        Complete("cancelled");
    }
}

} // namespace engine
