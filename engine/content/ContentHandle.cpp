#include "engine/content/ContentHandle.h"

#include "engine/content/ContentCatalogue.h"

namespace engine {

void ContentHandle::OnCompleted(std::function<void(ContentHandle&)> callback) {
    callbacks_.Add(*this, done_, std::move(callback));
}

void ContentHandle::Complete(std::shared_ptr<void> asset, std::string error) {
    asset_ = std::move(asset);
    error_ = std::move(error);
    done_ = true;
    auto keep = shared_from_this();
    callbacks_.Run(*this);
}

void ContentHandle::Release() {
    if (!valid_ || references_ <= 0) {
        return;
    }
    if (--references_ == 0) {
        ContentCatalogue::Shared().Forget(*this);
        Invalidate();
    }
}

void ContentHandle::Invalidate() {
    valid_ = false;
    asset_.reset();
    callbacks_.Clear();
}

} // namespace engine
