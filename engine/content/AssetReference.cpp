/*
 * Turns a catalogue identity into an address key and loads or builds the asset through the shared
 * ContentCatalogue. The key is looked up on each call and not stored. handle_ is the load this
 * reference holds: LoadAssetAsync sets it, ReleaseAsset gives it back, and InstantiateAsync leaves
 * it alone.
 */
#include "engine/content/AssetReference.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/Log.h"

namespace engine {

AssetReference& AssetReference::operator=(const AssetReference& other) {
    if (this != &other) {
        guid_ = other.guid_;
        handle_.reset();
    }
    return *this;
}

std::string AssetReference::RuntimeKey() const {
    const std::string* key = ContentCatalogue::Shared().KeyForGuid(guid_);
    return key ? *key : std::string();
}

ContentHandlePtr AssetReference::LoadAssetAsync(AssetType type) {
    if (IsValid()) {
        Log::Error("[Content] The asset reference " + guid_ + " is loaded already; its load is its OperationHandle");
        auto failed = std::make_shared<ContentHandle>(RuntimeKey(), type);
        failed->Complete(nullptr, "already loaded");
        return failed;
    }
    const std::string key = RuntimeKey();
    if (key.empty()) {
        Log::Warning("[Content] No catalogue entry has the identity " + guid_);
        // There is no key to name, so the failed handle carries the guid. handle_ is not set, and
        // a later call can try again.
        auto failed = std::make_shared<ContentHandle>(guid_, type);
        failed->Complete(nullptr, "unknown identity");
        return failed;
    }
    handle_ = ContentCatalogue::Shared().LoadAsync(key, type);
    return handle_;
}

void AssetReference::ReleaseAsset() {
    if (handle_) {
        handle_->Release();
        handle_.reset();
    }
}

InstanceHandlePtr AssetReference::InstantiateAsync(GameObject* parent, bool inWorldSpace) const {
    const std::string key = RuntimeKey();
    if (key.empty()) {
        Log::Warning("[Content] No catalogue entry has the identity " + guid_);
    }
    // An unknown guid is passed on in place of a key, so the caller still gets its handle from the
    // catalogue.
    return ContentCatalogue::Shared().InstantiateAsync(key.empty() ? guid_ : key, parent, inWorldSpace);
}

} // namespace engine
