#pragma once
#include "engine/content/ContentHandle.h"
#include "engine/content/InstanceHandle.h"

#include <memory>
#include <string>

namespace engine {

class GameObject;

// A catalogue entry named by its identity (the "guid" of its catalogue entry), the way data holds an asset: an
// effect row's clip and template, the menu music. A reference holds at most one load at a time.
class AssetReference {
public:
    AssetReference() = default;
    explicit AssetReference(std::string guid) : guid_(std::move(guid)) {}
    // A copy names the same asset but holds no load of its own.
    AssetReference(const AssetReference& other) : guid_(other.guid_) {}
    AssetReference& operator=(const AssetReference& other);

    const std::string& AssetGUID() const { return guid_; }
    // The address key the identity stands for; empty when the catalogue has no entry with it.
    std::string RuntimeKey() const;
    bool RuntimeKeyIsValid() const { return !RuntimeKey().empty(); }

    // Starts loading the asset as `type`. While this reference holds a load, a second one is an error: it logs
    // and gives a failed handle, and the held load stays (OperationHandle).
    ContentHandlePtr LoadAssetAsync(AssetType type);
    // Whether this reference holds a load, and that load.
    bool IsValid() const { return handle_ && handle_->IsValid(); }
    const ContentHandlePtr& OperationHandle() const { return handle_; }
    template <class T> std::shared_ptr<T> Asset() const { return handle_ ? handle_->Result<T>() : nullptr; }
    // Gives the held load back (nothing when none is held).
    void ReleaseAsset();
    // Builds the referenced template under `parent` (see ContentCatalogue::InstantiateAsync).
    InstanceHandlePtr InstantiateAsync(GameObject* parent = nullptr, bool inWorldSpace = false) const;

    bool operator==(const AssetReference& other) const { return guid_ == other.guid_; }

private:
    std::string guid_;
    ContentHandlePtr handle_;
};

} // namespace engine
