/*
 * Ends a shared load, either with a result or by invalidation; both routes mark it done before
 * running the waiting callbacks, so a callback added during that run is called at once.
 */
#include "engine/content/ContentHandle.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/content/DataAsset.h"

namespace engine {

void ContentHandle::OnCompleted(std::function<void(ContentHandle&)> callback) {
    callbacks_.Add(*this, done_, std::move(callback));
}

void ContentHandle::Complete(std::shared_ptr<void> asset, std::string error) {
    asset_ = std::move(asset);
    error_ = std::move(error);
    done_ = true;
    // A callback may drop the last other pointer to this handle; this one keeps it alive until Run
    // returns.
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
    // Disabled first, so OnDisable still finds the assets its fields loaded.
    if (type_ == AssetType::Object && asset_) {
        auto* data = static_cast<DataAsset*>(asset_.get());
        data->Disable();
        data->ReleaseHeldAssets();
    }
    asset_.reset();
    if (!done_) {
        // Whoever waits for a load given back before it finished hears of it as a failure, never not at all.
        done_ = true;
        error_ = "released before it loaded";
        // With no shared owner left, lock() gives null where shared_from_this() would throw.
        auto keep = weak_from_this().lock();
        callbacks_.Run(*this);
    }
    callbacks_.Clear();
}

} // namespace engine
