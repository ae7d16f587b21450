/*
 * Carries one instantiation to its end, either through Complete with a result or through Release,
 * which also ends a pending one as failed.
 */
#include "engine/content/InstanceHandle.h"

#include "engine/content/ContentCatalogue.h"
#include "engine/core/GameObject.h"

namespace engine {

void InstanceHandle::OnCompleted(std::function<void(InstanceHandle&)> callback) {
    callbacks_.Add(*this, done_, std::move(callback));
}

void InstanceHandle::Complete(GameObject* result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    done_ = true;
    // Keeps the handle alive if a callback drops the last other reference.
    auto keep = shared_from_this();
    callbacks_.Run(*this);
}

void InstanceHandle::Release() {
    if (released_) {
        return;
    }
    released_ = true;
    if (GameObject* go = result_.Get()) {
        catalogue_.ReleaseInstance(go);
    }
    result_.Reset();
    if (!done_) {
        // It will never be built: whoever waits for it hears so now.
        done_ = true;
        error_ = "released before it was built";
        // Unlike shared_from_this, lock gives null instead of throwing when no shared owner is
        // left.
        auto keep = weak_from_this().lock();
        callbacks_.Run(*this);
    }
    callbacks_.Clear();
}

} // namespace engine
