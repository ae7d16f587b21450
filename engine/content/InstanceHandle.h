#pragma once
#include "engine/content/ContentHandle.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ContentCatalogue;
class GameObject;

// One instantiation of a template by address: done, succeeded, the new object, and release, which destroys the
// instance and gives back the template and the assets it held.
class InstanceHandle : public std::enable_shared_from_this<InstanceHandle> {
public:
    InstanceHandle(ContentCatalogue& catalogue, std::string key) : catalogue_(catalogue), key_(std::move(key)) {}

    const std::string& Key() const { return key_; }
    bool IsDone() const { return done_; }
    bool Succeeded() const { return done_ && result_; }
    float PercentComplete() const { return done_ ? 1.f : 0.f; }
    const std::string& Error() const { return error_; }
    // The instance; null while building, after a failure, and once it is released or destroyed.
    GameObject* Result() const { return result_.Get(); }

    // Runs at once when already done, else when the instance is built (on the frame loop).
    void OnCompleted(std::function<void(InstanceHandle&)> callback);
    // Destroys the instance (a pending one is never built). Nothing when already released.
    void Release();

    // Used by the catalogue.
    void Complete(GameObject* result, std::string error);
    bool Released() const { return released_; }

private:
    ContentCatalogue& catalogue_;
    std::string key_;
    bool done_ = false;
    bool released_ = false;
    Ref<GameObject> result_;
    std::string error_;
    CompletionCallbacks<InstanceHandle> callbacks_;
};

using InstanceHandlePtr = std::shared_ptr<InstanceHandle>;

} // namespace engine
